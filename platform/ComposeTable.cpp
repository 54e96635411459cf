// The compose table cut to the sequences that matter to Latin-1 text, and where libX11 finds it.
//
// libX11's input method parses the locale's whole compose table when it opens, which SDL does as
// its video starts: some 5,700 sequences for the UTF-8 locales, more processor time than anything
// else before the first picture. The program keeps only the Latin-1 characters of what is typed
// (some 400 of those sequences give one); the rest are kept only where a dead key or the compose
// key would otherwise stop leading into a sequence.
#include "platform/ComposeTable.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <functional>

#include "platform/MessageTranslator.h"

namespace platform {

namespace {

constexpr int kMaxIncludeDepth = 4;

// A file's bytes, mapped for reading while the object lives.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      // Read through at once: the pages are mapped in one call, not one fault each.
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const char*>(p);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    readable_ = data_ != nullptr || (S_ISREG(st.st_mode) && st.st_size == 0);
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Readable() const { return readable_; }
  std::string_view Text() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool readable_ = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// True when the result gives the program a character: it keeps the Latin-1 ones of typed text.
bool GivesLatin1(std::string_view utf8) {
  std::string latin1;
  Utf8ToLatin1(utf8, latin1);
  return !latin1.empty();
}

struct Entry {
  std::string_view line;  // as written, for the trimmed table
  std::string_view key;   // the events without blanks, each ending in '>' (in the key store)
  bool latin1 = false;    // a result that gives the program a character (or one not judged here)
  bool alive = true;      // not replaced by a later definition
};

// Keys of entries, each a whole key or its first part, found by their text in open addressing:
// the table is built once for some thousands of lines at every start, where a node for every key
// (or a slot holding the text's view) would cost more memory to touch than the reading.
class KeyTable {
 public:
  KeyTable(const std::vector<Entry>& entries, std::size_t expected) : entries_(entries) {
    std::size_t capacity = 64;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.assign(capacity, Slot{});
  }
  // The entry under which the first `length` bytes of `entry`'s key were entered; `entry` itself
  // when they are new (they are entered then).
  std::size_t FindOrAdd(std::size_t entry, std::size_t length) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Slot& slot = SlotOf(entries_[entry].key.substr(0, length));
    if (slot.entry == 0) {
      slot = Slot{static_cast<std::uint32_t>(entry + 1), static_cast<std::uint32_t>(length)};
      ++count_;
    }
    return slot.entry - 1;
  }
  // The key entered for `entry`'s whole key is now that of `entry`.
  void Replace(std::size_t entry) {
    SlotOf(entries_[entry].key).entry = static_cast<std::uint32_t>(entry + 1);
  }
  bool Contains(std::string_view key) { return SlotOf(key).entry != 0; }

 private:
  struct Slot {
    std::uint32_t entry = 0;  // the entry's index + 1; 0: free
    std::uint32_t length = 0;
  };
  std::string_view KeyOf(const Slot& s) const { return entries_[s.entry - 1].key.substr(0, s.length); }
  Slot& SlotOf(std::string_view key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i].entry == 0 || KeyOf(slots_[i]) == key) return slots_[i];
    }
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.entry != 0) SlotOf(KeyOf(s)) = s;
    }
  }
  const std::vector<Entry>& entries_;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

class Trimmer {
 public:
  explicit Trimmer(std::string systemDir) : systemDir_(std::move(systemDir)) {}

  // Reads one table (and what it includes) into the entries; false when it cannot be cut.
  bool Read(const std::string& path, int depth) {
    if (depth > kMaxIncludeDepth) return false;
    auto file = std::make_unique<MappedFile>(path);
    if (!file->Readable()) return false;
    std::string_view text = file->Text();
    files_.push_back(std::move(file));
    // Keys never take more room than their lines: the store is not moved while views into it live.
    keys_.push_back(std::make_unique<std::string>());
    keys_.back()->reserve(text.size());
    entries_.reserve(entries_.size() + text.size() / 64);
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      const std::string_view s = Trim(line);
      if (s.empty() || s.front() == '#') continue;
      if (s.substr(0, 7) == "include" && (s.size() == 7 || IsBlank(s[7]) || s[7] == '"')) {
        std::string included;
        if (!IncludedPath(Trim(s.substr(7)), included) || !Read(included, depth + 1)) return false;
        continue;
      }
      Add(line, s, *keys_.back());
    }
    return true;
  }

  std::string Result() {
    // Every shorter part of a sequence that is kept leads on already.
    KeyTable leading(entries_, entries_.size() / 2);
    const auto addPrefixes = [this, &leading](std::size_t entry) {
      const std::string_view key = entries_[entry].key;
      for (std::size_t at = key.find('>'); at != std::string_view::npos && at + 1 < key.size();
           at = key.find('>', at + 1)) {
        leading.FindOrAdd(entry, at + 1);
      }
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].alive && entries_[i].latin1) addPrefixes(i);
    }
    std::string out;
    out.reserve(entries_.size() * 16);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (!e.alive) continue;
      const std::size_t last = e.key.size() < 2 ? std::string_view::npos : e.key.rfind('>', e.key.size() - 2);
      bool keep = e.latin1 || last == std::string_view::npos;  // a result kept, or a sequence of one key
      if (!keep && !leading.Contains(e.key.substr(0, last + 1))) {
        // A sequence whose own result is dropped stays when the keys before its last would
        // otherwise no longer be a sequence: the last key then ends it as before.
        keep = true;
        addPrefixes(i);
      }
      if (keep) {
        out.append(e.line);
        out.push_back('\n');
      }
    }
    return out;
  }

 private:
  bool IncludedPath(std::string_view rest, std::string& path) const {
    if (rest.size() < 2 || rest.front() != '"') return false;
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return false;
    const std::string_view name = rest.substr(1, close - 1);
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (name[i] != '%') {
        path.push_back(name[i]);
        continue;
      }
      if (++i == name.size()) return false;
      if (name[i] == 'S') {
        path += systemDir_;
      } else if (name[i] == '%') {
        path.push_back('%');
      } else {
        return false;  // %H, %L: a player's own table or the locale's, left as they are
      }
    }
    return !path.empty() && path.front() == '/';
  }

  void Add(std::string_view line, std::string_view s, std::string& store) {
    // The events up to the ':' outside "<...>", blanks left out.
    const std::size_t keyStart = store.size();
    std::size_t i = 0;
    bool separated = false;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '<') {  // a key's name, taken whole
        const std::size_t close = s.find('>', i);
        if (close == std::string_view::npos) break;
        store.append(s.data() + i, close + 1 - i);
        i = close + 1;
        continue;
      }
      if (c == ':') {
        separated = true;
        break;
      }
      if (c == '"' || c == '#') break;
      if (!IsBlank(c)) store.push_back(c);
      ++i;
    }
    Entry e;
    e.line = line;
    e.key = std::string_view(store).substr(keyStart);
    if (!separated || e.key.empty() || e.key.back() != '>') {
      e.latin1 = true;  // not a sequence this reader understands: left to libX11
      entries_.push_back(e);
      return;
    }
    const std::string_view result = Trim(s.substr(i + 1));
    std::size_t resultEnd = 0;  // where a comment after the result may start
    if (!result.empty() && result.front() == '"') {
      const std::size_t close = result.find('"', 1);
      const std::string_view text = result.substr(1, close == std::string_view::npos ? 0 : close - 1);
      const bool plain = close != std::string_view::npos && text.find('\\') == std::string_view::npos;
      e.latin1 = !plain || GivesLatin1(text);
      resultEnd = plain ? close + 1 : std::string_view::npos;
    } else {
      e.latin1 = true;  // a key as the result, or something else: kept
    }
    // The comment after the result is left out: libX11 reads it a character at a time.
    const std::size_t hash = resultEnd == std::string_view::npos ? resultEnd : result.find('#', resultEnd);
    if (hash != std::string_view::npos) {
      e.line = Trim(s.substr(0, static_cast<std::size_t>(result.data() - s.data()) + hash));
    }
    const std::size_t index = entries_.size();
    entries_.push_back(e);
    const std::size_t earlier = definitions_.FindOrAdd(index, e.key.size());
    if (earlier != index) {
      entries_[earlier].alive = false;
      definitions_.Replace(index);
    }
  }

  std::string systemDir_;
  std::vector<std::unique_ptr<MappedFile>> files_;
  std::vector<std::unique_ptr<std::string>> keys_;  // one store a file
  std::vector<Entry> entries_;
  KeyTable definitions_{entries_, 8192};  // each sequence's latest definition
};

// The right side of the line whose left side is `from` in a "left: right" file (or the left side
// of the one whose right side is `from`), as libX11 reads locale.alias and compose.dir.
std::string LookUp(const std::string& path, std::string_view from, bool leftToRight) {
  const MappedFile file(path);
  std::string_view text = file.Text();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view left = Trim(line.substr(0, colon)), right = Trim(line.substr(colon + 1));
    if ((leftToRight ? left : right) == from) return std::string(leftToRight ? right : left);
  }
  return {};
}

// The locale name with its code set in lower case and without '-' ("en_US.UTF-8": "en_US.utf8").
std::string Normalised(const std::string& name) {
  std::string out;
  std::size_t i = 0;
  for (; i < name.size() && name[i] != '.' && name[i] != '@'; ++i) out.push_back(name[i]);
  for (; i < name.size(); ++i) {
    if (name[i] != '-') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(name[i]))));
  }
  return out;
}

bool Readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace

std::string TrimComposeTable(const std::string& path, const std::string& systemDir) {
  Trimmer trimmer(systemDir);
  if (!trimmer.Read(path, 0)) return {};
  return trimmer.Result();
}

std::vector<std::string> LocaleDataFolders() {
  std::vector<std::string> folders;
  if (const char* dirs = std::getenv("XLOCALEDIR")) {
    std::string_view rest = dirs;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (const std::string_view one = rest.substr(0, colon); !one.empty()) folders.emplace_back(one);
      rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
  }
  if (folders.empty()) folders.emplace_back("/usr/share/X11/locale");
  return folders;
}

std::string SystemComposeFile(const std::vector<std::string>& folders, const std::string& localeName,
                              std::string& folder) {
  std::string name;
  for (const std::string& dir : folders) {
    name = LookUp(dir + "/locale.alias", localeName, true);
    if (name.empty()) name = LookUp(dir + "/locale.alias", Normalised(localeName), true);
    if (!name.empty()) break;
  }
  if (name.empty()) name = localeName;
  for (const std::string& dir : folders) {
    const std::string file = LookUp(dir + "/compose.dir", name, false);
    if (file.empty()) continue;
    std::string path = file.front() == '/' ? file : dir + "/" + file;
    if (Readable(path)) {
      folder = dir;
      return path;
    }
  }
  return {};
}

TrimmedComposeForStart::TrimmedComposeForStart() {
  IgnoreFileSizeSignal();  // the table is written to a memory file, which the file-size limit counts
  if (std::getenv("XCOMPOSEFILE") != nullptr) return;
  if (const char* home = std::getenv("HOME"); home && Readable(std::string(home) + "/.XCompose")) return;
  // The locale SDL opens the input method in: the environment's.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  const char* chosen = std::setlocale(LC_CTYPE, "");
  const std::string localeName = chosen ? chosen : "C";
  const bool utf8 = chosen && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, saved.c_str());
  if (!utf8) return;
  std::string folder;
  const std::string file = SystemComposeFile(LocaleDataFolders(), localeName, folder);
  if (file.empty()) return;
  const std::string table = TrimComposeTable(file, folder);
  if (table.empty()) return;
  const int fd = ::memfd_create("compose", MFD_CLOEXEC);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < table.size()) {
    const ssize_t n = ::write(fd, table.data() + written, table.size() - written);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    written += static_cast<std::size_t>(n);
  }
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  fd_ = fd;
  setenv("XCOMPOSEFILE", path, 1);
}

TrimmedComposeForStart::~TrimmedComposeForStart() {
  if (fd_ < 0) return;
  unsetenv("XCOMPOSEFILE");
  ::close(fd_);
}

}  // namespace platform
