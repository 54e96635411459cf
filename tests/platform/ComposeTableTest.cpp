// The compose table cut for Latin-1 text: what stays, that typing gives what the whole table gives,
// and which system table a locale reads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ComposeTable.h"
#include "platform/MessageTranslator.h"
#include "support/ScratchFolder.h"

namespace {

using tilebox::test::ScratchFolder;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The sequences of a table as libX11 builds them: each the keys' names and its result text, a later
// definition replacing an earlier one.
struct Table {
  std::map<std::vector<std::string>, std::string> leaves;
  std::set<std::vector<std::string>> inner;  // every shorter part of a sequence

  explicit Table(const std::string& text) {
    for (const std::string& line : Lines(text)) {
      std::size_t colon = 0;
      for (bool inName = false; colon < line.size() && (inName || line[colon] != ':'); ++colon) {
        inName = line[colon] == '<' || (inName && line[colon] != '>');
      }
      if (line.empty() || line[0] == '#' || colon == line.size()) continue;
      std::vector<std::string> keys;
      for (std::size_t at = line.find('<'); at < colon; at = line.find('<', at + 1)) {
        keys.push_back(line.substr(at + 1, line.find('>', at) - at - 1));
      }
      const std::size_t open = line.find('"', colon);
      const std::string result = open == std::string::npos ? "" : line.substr(open + 1, line.find('"', open + 1) - open - 1);
      leaves[keys] = result;
    }
    for (const auto& [keys, result] : leaves) {
      for (std::size_t n = 1; n < keys.size(); ++n) inner.insert({keys.begin(), keys.begin() + long(n)});
    }
  }

  // The Latin-1 text typing the keys gives: a key that begins or goes on a sequence is taken; one
  // that ends it gives the result; one that fits no sequence ends it unseen, or outside a
  // sequence types itself (a one-letter key name is its letter, other keys type nothing).
  std::string Type(const std::vector<std::string>& keys) const {
    std::string utf8;
    std::vector<std::string> pending;
    for (const std::string& key : keys) {
      std::vector<std::string> sequence = pending;
      sequence.push_back(key);
      if (inner.count(sequence)) {
        pending = sequence;
      } else if (auto leaf = leaves.find(sequence); leaf != leaves.end()) {
        utf8 += leaf->second;
        pending.clear();
      } else if (!pending.empty()) {
        pending.clear();
      } else if (key.size() == 1) {
        utf8 += key;
      }
    }
    std::string latin1;
    platform::Utf8ToLatin1(utf8, latin1);
    return latin1;
  }
};

constexpr const char* kTable =
    "# a comment\n"
    "<dead_acute> <a>\t: \"\xC3\xA1\" aacute # LATIN SMALL LETTER A WITH ACUTE\n"
    "<dead_acute> <w>\t: \"\xE1\xBA\x83\" U1E83\n"
    "<dead_caron> <c>\t: \"\xC4\x8D\" ccaron\n"
    "<dead_caron> <z>\t: \"\xC5\xBE\" zcaron\n"
    "<Multi_key> <o> <c>\t: \"\xC2\xA9\" copyright\n"
    "<Multi_key> <a> <b> <c>\t: \"\xC7\xA3\"\n"
    "<Multi_key> <a> <b> <d>\t: \"\xC7\xA5\"\n"
    "<dead_hook>\t: \"\xCC\x89\"\n"
    "<Multi_key> <e> <e>\t: \"\xC9\x99\" schwa\n"
    "<dead_grave> <a>\t: \"\xC3\xA0\" agrave\n"
    "<Multi_key> <s> <s>\t: ssharp\n"
    "<Multi_key> <q> <q>\t: \"\\\"\" quotedbl # QUOTATION MARK\n"
    "<Multi_key>  <e>   <e> : \"\xC3\xAB\" ediaeresis\n"
    "<dead_grave> <a>\t: \"\xE1\xBA\xA3\"\n";

TEST(ComposeTableTest, KeepsLatinResultsAndTheSequencesTheOthersNeed) {
  ScratchFolder folder;
  ScratchFolder::Write("Compose", kTable);
  const std::vector<std::string> kept = Lines(platform::TrimComposeTable((folder.Path() / "Compose").string(), "/x"));
  const std::vector<std::string> expected = {
      "<dead_acute> <a>\t: \"\xC3\xA1\" aacute",       // Latin-1, without its comment
      "<dead_caron> <c>\t: \"\xC4\x8D\" ccaron",        // dead_caron leads nowhere else
      "<Multi_key> <o> <c>\t: \"\xC2\xA9\" copyright",  // Latin-1
      "<Multi_key> <a> <b> <c>\t: \"\xC7\xA3\"",       // <Multi_key> <a> <b> leads nowhere else
      "<dead_hook>\t: \"\xCC\x89\"",                   // one key
      "<Multi_key> <s> <s>\t: ssharp",                 // a key as the result
      "<Multi_key> <q> <q>\t: \"\\\"\" quotedbl # QUOTATION MARK",  // an escape: kept as it is
      "<Multi_key>  <e>   <e> : \"\xC3\xAB\" ediaeresis",  // replaces the schwa
      "<dead_grave> <a>\t: \"\xE1\xBA\xA3\"",           // replaces a grave: the last word
  };
  EXPECT_EQ(kept, expected);
}

// Whatever is typed, the cut table gives the same Latin-1 text as the whole one: on the table above
// and on the system's own table for UTF-8 locales, where there is one.
TEST(ComposeTableTest, TypingGivesWhatTheWholeTableGives) {
  ScratchFolder folder;
  ScratchFolder::Write("Compose", kTable);
  std::vector<std::string> tables = {(folder.Path() / "Compose").string()};
  if (std::filesystem::exists("/usr/share/X11/locale/en_US.UTF-8/Compose")) {
    tables.push_back("/usr/share/X11/locale/en_US.UTF-8/Compose");
  }
  for (const std::string& path : tables) {
    SCOPED_TRACE(path);
    const Table whole(ScratchFolder::Read(path));
    const std::string trimmed = platform::TrimComposeTable(path, "/usr/share/X11/locale");
    ASSERT_FALSE(trimmed.empty());
    const Table cut(trimmed);
    EXPECT_LT(cut.leaves.size(), whole.leaves.size());
    // Keys of the table, with a plain letter and a key in no sequence; runs of them typed at random,
    // and each whole sequence and each with a key after it.
    std::vector<std::string> keys = {"a", "x", "F1"};
    for (const auto& [sequence, result] : whole.leaves) keys.insert(keys.end(), sequence.begin(), sequence.end());
    std::mt19937 random(7);
    for (int run = 0; run < 20000; ++run) {
      std::vector<std::string> typed(1 + random() % 6);
      for (std::string& key : typed) key = keys[random() % keys.size()];
      ASSERT_EQ(cut.Type(typed), whole.Type(typed)) << ::testing::PrintToString(typed);
    }
    for (const auto& [sequence, result] : whole.leaves) {
      std::vector<std::string> typed = sequence;
      ASSERT_EQ(cut.Type(typed), whole.Type(typed)) << ::testing::PrintToString(typed);
      typed.push_back("a");
      ASSERT_EQ(cut.Type(typed), whole.Type(typed)) << ::testing::PrintToString(typed);
    }
  }
}

TEST(ComposeTableTest, FollowsSystemIncludesAndLeavesAPlayersTablesAlone) {
  ScratchFolder folder;
  const std::string dir = folder.Path().string();
  std::filesystem::create_directories("en_US.UTF-8");
  ScratchFolder::Write("en_US.UTF-8/Compose", "<dead_acute> <a> : \"\xC3\xA1\"\n<dead_acute> <c> : \"\xC4\x87\"\n");
  ScratchFolder::Write("pt", "include \"%S/en_US.UTF-8/Compose\"\n<dead_acute> <c> : \"\xC3\xA7\" ccedilla\n");
  EXPECT_EQ(Lines(platform::TrimComposeTable(dir + "/pt", dir)),
            (std::vector<std::string>{"<dead_acute> <a> : \"\xC3\xA1\"", "<dead_acute> <c> : \"\xC3\xA7\" ccedilla"}));
  for (const char* include : {"include \"%H/.XCompose\"\n", "include \"%L\"\n", "include \"relative\"\n",
                              "include \"%S/missing\"\n"}) {
    ScratchFolder::Write("own", std::string(include) + "<dead_acute> <a> : \"\xC3\xA1\"\n");
    EXPECT_EQ(platform::TrimComposeTable(dir + "/own", dir), "") << include;
  }
  EXPECT_EQ(platform::TrimComposeTable(dir + "/none", dir), "");
}

TEST(ComposeTableTest, ALocaleFindsItsTableThroughItsAliasAndComposeDir) {
  ScratchFolder folder;
  const std::string dir = folder.Path().string();
  ScratchFolder::Write("locale.alias",
                       "# aliases\nC.UTF-8\t\t\ten_US.UTF-8\nC.UTF-8:\t\ten_US.UTF-8\nde_DE.utf8:\t\tde_DE.UTF-8\n");
  ScratchFolder::Write("compose.dir",
                       "en_US.UTF-8/Old\t\ten_US.UTF-8\nen_US.UTF-8/Compose:\t\ten_US.UTF-8\n"
                       "de_DE.UTF-8/Compose:\t\tde_DE.UTF-8\nfr_FR.UTF-8/Compose:\t\tfr_FR.UTF-8\n");
  for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    std::filesystem::create_directories(locale);
    ScratchFolder::Write(std::string(locale) + "/Compose", "<a> : \"a\"\n");
  }
  const struct {
    const char* locale;
    std::string file;  // empty: none
  } cases[] = {
      {"C.UTF-8", dir + "/en_US.UTF-8/Compose"},      // through its alias
      {"en_US.UTF-8", dir + "/en_US.UTF-8/Compose"},  // no alias: its own name
      {"de_DE.UTF-8", dir + "/de_DE.UTF-8/Compose"},  // the alias of its normal form
      {"fr_FR.UTF-8", ""},                            // named, but not there
      {"xx_XX.UTF-8", ""},
  };
  for (const auto& c : cases) {
    std::string found;
    EXPECT_EQ(platform::SystemComposeFile({dir + "/empty", dir}, c.locale, found), c.file) << c.locale;
    EXPECT_EQ(found, c.file.empty() ? "" : dir) << c.locale;
  }
}

// Under a file-size limit (ulimit -f) the table, written to a memory file as video starts, is
// larger than the limit: the write fails like any other and the process goes on.
TEST(ComposeTableTest, AFileSizeLimitDoesNotEndTheProcessAsTheTableIsWritten) {
  ScratchFolder folder;
  const std::string dir = folder.Path().string();
  ScratchFolder::Write("locale.alias", "C.UTF-8:\t\ten_US.UTF-8\nC.utf8:\t\ten_US.UTF-8\n");
  ScratchFolder::Write("compose.dir", "en_US.UTF-8/Compose:\t\ten_US.UTF-8\n");
  std::filesystem::create_directories("en_US.UTF-8");
  std::string table;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) table += std::string("<Multi_key> <") + a + "> <" + b + "> : \"\xC3\xA1\"\n";
  }
  ScratchFolder::Write("en_US.UTF-8/Compose", table);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XLOCALEDIR", dir.c_str(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("HOME", dir.c_str(), 1);
    ::unsetenv("XCOMPOSEFILE");
    std::signal(SIGXFSZ, SIG_DFL);  // as a shell with `ulimit -f 2` starts the program
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 2048;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const platform::TrimmedComposeForStart compose;
    _exit(compose.Active() ? 0 : 2);  // the table in place, or the limit has let none be written
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 2) << "the table was written past the limit";
}

}  // namespace
