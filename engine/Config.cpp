// OConfig: the parser of the settings syntax, the typed getters and setters, and the writer.
#include "engine/Config.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Bytes one parse may spend on the keys and values it stores. Deeply nested sections make every key
// as long as the nesting, so without a bound a hostile text of a few megabytes would need gigabytes.
constexpr std::size_t kMaxStoredBytes = std::size_t(256) << 20;

// The bytes C's isspace takes in the "C" locale, so vertical tab and form feed count as blanks
// here. OConfig::IsSpace below differs: it leaves those two out and takes the zero byte.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 for any other byte is what ends the digit loop in ReadHex.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Leading blanks, optional sign, decimal digits up to the first other byte; saturates; no number is 0.
int ReadDecimal(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t value = 0;
  // The negative side reaches one further, 2147483648 against 2147483647. It is worked out in 64
  // bits because the negated INT_MIN does not fit an int.
  const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    // Clamping at each digit keeps the next multiplication far inside 64 bits however long the
    // number is: "99999999999" ends as 2147483647.
    if (value > limit) value = limit;
  }
  return static_cast<int>(negative ? -value : value);
}

// Hexadecimal digits as a 32-bit pattern (more digits saturate); false when there is none.
bool ReadHex(const std::string& s, std::size_t i, int& out) {
  // Held in 64 bits so that one more digit on top of 0xFFFFFFFF still fits before the clamp.
  std::uint64_t value = 0;
  bool any = false;
  for (; i < s.size() && HexDigit(s[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(s[i]));
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
    any = true;
  }
  // The pattern is reinterpreted as signed, so FFFFFFFF comes out as -1, matching what SetInt
  // writes in hex mode. Without digits, out keeps the caller's value.
  if (any) out = static_cast<int>(static_cast<std::uint32_t>(value));
  return any;
}

// Whether a decimal number that did not fit a double was too large (true) or too small (false).
bool TooLarge(const char* p, const char* end) {
  std::int64_t magnitude = 0;  // decimal exponent of the first non-zero digit, plus one
  bool seenNonZero = false, afterPoint = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      afterPoint = true;
    } else if (IsDigit(*p)) {
      if (!seenNonZero && *p != '0') seenNonZero = true;
      if (seenNonZero && !afterPoint) ++magnitude;
      if (!seenNonZero && afterPoint) --magnitude;
    } else {
      break;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    std::int64_t exponent = 0;
    // The exponent stops growing once it reaches 100000000, so a long run of digits cannot
    // overflow it; the remaining digits are still passed over.
    for (; p < end && IsDigit(*p); ++p) exponent = exponent < 100000000 ? exponent * 10 + (*p - '0') : exponent;
    magnitude += negative ? -exponent : exponent;
  }
  // Comparing with zero is precise enough, since the caller asks only about numbers outside the
  // double range, whose magnitude is far from zero either way.
  return seenNonZero && magnitude > 0;
}

// A decimal number with optional sign, fraction and exponent, read without the locale; no number is 0.
double ReadFloat(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  bool negative = false;
  // The sign is taken here because from_chars does not accept a leading plus.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Requires a digit, or a point followed by a digit. This keeps out "inf" and "nan", which
  // from_chars would accept, and a second minus sign as in "--5".
  const bool startsNumber =
      i < s.size() && (IsDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && IsDigit(s[i + 1])));
  if (!startsNumber) return 0.0;
  const char* begin = s.data() + i;
  const char* end = s.data() + s.size();
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // Out-of-range numbers saturate like the integers do: "1e999" gives DBL_MAX, and with a minus
  // sign -DBL_MAX.
  if (result.ec == std::errc::result_out_of_range) value = TooLarge(begin, end) ? DBL_MAX : 0.0;
  else if (result.ec != std::errc()) value = 0.0;
  return negative ? -value : value;
}

// The inverse of the escaping in SetString. A backslash before any other letter stays in the text,
// as does one at the very end.
std::string Unescape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    switch (s[i + 1]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      // This continue belongs to the for loop and so skips the extra step after the switch; only
      // the backslash has been used up.
      default: out += '\\'; continue;  // the next byte is read normally
    }
    // Steps over the escape letter, so that it is not read twice: two backslashes and an n become
    // one backslash and an n, not a backslash and a line feed.
    ++i;
  }
  return out;
}

}  // namespace

// The leading :: picks the helper of this file's unnamed namespace. Without it the name would
// resolve to this function itself and recurse without end.
int tilebox::ReadDecimal(const std::string& text) { return ::ReadDecimal(text); }

// ---- Parsing --------------------------------------------------------------------------------------

int OConfig::LoadFromText(const char* text) {
  values_.clear();
  // Null is treated as an empty text, which parses successfully and leaves an empty store.
  source_ = text != nullptr ? text : "";
  return ParseText();
}

int OConfig::Parse(const std::string& text) {
  values_.clear();
  source_ = text;
  return ParseText();
}

// Zero bytes can occur in a text given to Parse, and there they separate names and values like any
// blank.
bool OConfig::IsSpace(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 13 || c == 32; }

// Passes blanks and comments, but never the last byte of the text; a comment without a line feed
// after it leaves the position at the end of the text.
std::size_t OConfig::SkipBlanks(std::size_t pos) const {
  const std::size_t n = source_.size();
  // Stopping before the last byte means a final line feed is not passed. In "a=1" plus a line
  // feed, ReadName then finds that byte, returns an empty name, and ParseText ends with success.
  while (pos + 1 < n) {
    const char c = source_[pos];
    if (IsSpace(static_cast<unsigned char>(c))) {
      ++pos;
    } else if (c == '/' && source_[pos + 1] == '/') {
      const std::size_t lf = source_.find('\n', pos + 2);
      if (lf == std::string::npos) return n;
      // Left on the line feed itself, so that the next round passes it as a blank under the same
      // last-byte rule.
      pos = lf;
    } else {
      break;
    }
  }
  return pos;
}

std::string OConfig::ReadName(std::size_t& pos) const {
  pos = SkipBlanks(pos);
  std::string name;
  while (pos < source_.size()) {
    const char c = source_[pos];
    if (IsSpace(static_cast<unsigned char>(c)) || c == '=') break;
    name += c;
    ++pos;
    // A leading brace is a name of its own even when text follows directly: "}b" is read as "}"
    // and then "b". A brace further inside a name is kept as part of it.
    if (name == "}") break;
  }
  return name;
}

// Tells what follows the name and leaves pos where the matching reader expects it: at the value,
// just past the brace of a section, or at the first "[" of a list block. "a = { b = 1 }" is a
// section, "a = { [1] [2] }" a list block.
OConfig::Assign OConfig::ReadAssign(std::size_t& pos) const {
  pos = SkipBlanks(pos);
  if (pos >= source_.size() || source_[pos] != '=') return Assign::kFailed;
  pos = SkipBlanks(pos + 1);
  if (pos >= source_.size() || source_[pos] != '{') return Assign::kValue;
  const std::size_t next = SkipBlanks(pos + 1);
  if (next < source_.size() && source_[next] == '[') {
    pos = next;
    return Assign::kListBlock;
  }
  ++pos;
  return Assign::kSection;
}

// Lists and strings are stored with their delimiters, which the getters later strip and Serialize
// writes back unchanged. A bare value ends at a blank or "}", so in "a = { b = }" b gets an empty
// value and the brace still closes a.
std::string OConfig::ReadValue(std::size_t& pos) const {
  pos = SkipBlanks(pos);
  const std::size_t n = source_.size();
  std::string value;
  if (pos >= n) return value;
  const char first = source_[pos];
  if (first == '[' || first == '"') {
    const char close = first == '[' ? ']' : '"';
    value += first;
    ++pos;
    int backslashes = 0;  // run of backslashes directly before the current byte
    while (pos < n) {
      const char c = source_[pos];
      // An odd run of backslashes means the quote itself is escaped; after an even run the
      // backslashes escape each other and the quote ends the string. Brackets know no escapes: the
      // first "]" closes.
      if (c == close && (close == ']' || backslashes % 2 == 0)) break;
      backslashes = c == '\\' ? backslashes + 1 : 0;
      value += c;
      ++pos;
    }
    if (pos < n) ++pos;
    value += close;  // appended even when the text ends first
    return value;
  }
  while (pos < n && !IsSpace(static_cast<unsigned char>(source_[pos])) && source_[pos] != '}') value += source_[pos++];
  return value;
}

// Starts at the first "[" and packs the groups together: "{ [1,2], [3] }" is stored as
// "{[1,2][3]}", which reads back to the same value.
std::string OConfig::ReadArrayBlock(std::size_t& pos) const {
  const std::size_t n = source_.size();
  std::string value = "{";
  while (pos < n) {
    const char c = source_[pos];
    if (c == '}') {
      ++pos;
      break;
    }
    // Comments between groups are passed whole, so a brace or bracket inside one is not taken for
    // structure.
    if (c == '/' && pos + 1 < n && source_[pos + 1] == '/') {
      const std::size_t lf = source_.find('\n', pos + 2);
      pos = lf == std::string::npos ? n : lf;
    } else if (c == '[') {
      // A group is copied verbatim up to its "]", so a "}" within it does not end the block.
      const std::size_t close = source_.find(']', pos);
      const std::size_t stop = close == std::string::npos ? n : close + 1;
      value.append(source_, pos, stop - pos);
      pos = stop;
    } else {
      ++pos;  // bytes between the groups are dropped
    }
  }
  value += '}';
  return value;
}

int OConfig::ParseText() {
  const std::size_t n = source_.size();
  std::string prefix;
  std::size_t pos = 0;
  std::size_t spent = 0;
  const auto fail = [this] {
    error = true;
    return 1;
  };
  // Stores under the full dotted key, charging prefix, name and value to the budget first. A
  // repeated key replaces the earlier value, yet both are charged.
  const auto store = [&](const std::string& name, std::string value) {
    spent += prefix.size() + name.size() + value.size();
    if (spent > kMaxStoredBytes) return false;
    values_[prefix + name] = std::move(value);
    return true;
  };
  while (pos < n) {
    const std::string name = ReadName(pos);
    // A name must have something after it. This holds for a closing brace too, so a text that ends
    // with a section needs one more byte, such as the line feed Serialize writes.
    if (pos >= n && !name.empty()) return fail();
    if (name.empty()) break;  // the rest of the text is not read
    if (name == "}") {
      if (prefix.empty()) return fail();
      // Drops the innermost section: "a.b." loses its final dot, the last remaining dot is found
      // after "a", and "a." is left. From "a." nothing is left.
      prefix.pop_back();
      const std::size_t dot = prefix.rfind('.');
      prefix.erase(dot == std::string::npos ? 0 : dot + 1);
      continue;
    }
    const Assign kind = ReadAssign(pos);
    if (kind == Assign::kFailed || pos >= n) return fail();
    if (kind == Assign::kSection) {
      prefix += name;
      prefix += '.';
      // Opening sections stores nothing and so costs no budget; the prefix therefore needs its own
      // bound.
      if (prefix.size() > kMaxStoredBytes) return fail();
    } else if (kind == Assign::kListBlock) {
      std::string value = ReadArrayBlock(pos);
      // A block cut off by the end of the text also leaves pos at n, so a list block too must have
      // a byte after its brace.
      if (pos >= n || !store(name, std::move(value))) return fail();
    } else {
      std::string value = ReadValue(pos);
      if (value.empty() && pos >= n) return fail();
      if (!store(name, std::move(value))) return fail();
    }
  }
  error = false;
  return 0;
}

// ---- Writing --------------------------------------------------------------------------------------

std::string OConfig::Serialize() {
  // Walks the sorted keys and compares each one's section path with that of the key before. Keys
  // sharing a prefix are adjacent in the map, so a section is opened once and not reopened later.
  std::string out;
  std::vector<std::string> previous;
  for (const auto& [key, value] : values_) {
    std::vector<std::string> path;
    std::size_t start = 0;
    for (std::size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', start)) {
      path.emplace_back(key, start, dot - start);
      start = dot + 1;
    }
    // From key a.b.x to a.c.y the paths are a,b and a,c, so one level is shared: b is closed, c is
    // opened and a stays open.
    std::size_t shared = 0;
    while (shared < path.size() && shared < previous.size() && path[shared] == previous[shared]) ++shared;
    // Closes from the innermost level outwards; the test comes before the decrement, so the body
    // sees the last index first and shared last.
    for (std::size_t level = previous.size(); level-- > shared;) {
      out.append(level, '\t');
      out += "}\n";
    }
    for (std::size_t level = shared; level < path.size(); ++level) {
      out.append(level, '\t');
      out += path[level];
      out += " = {\n";
    }
    out.append(path.size(), '\t');
    out.append(key, start, std::string::npos);
    out += '=';
    out += value;
    out += '\n';
    previous = std::move(path);
  }
  for (std::size_t level = previous.size(); level-- > 0;) {
    out.append(level, '\t');
    out += "}\n";
  }
  error = false;
  return out;
}

bool OConfig::HasSection(const char* name) const {
  if (name == nullptr || *name == '\0') return false;
  std::string prefix = name;
  if (prefix.back() != '.') prefix += '.';
  // Keys that begin with the prefix sort at or directly after it, so looking at one entry is
  // enough. The added dot keeps "ab" from matching "abc.x".
  const auto it = values_.lower_bound(prefix);
  return it != values_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// ---- Getters --------------------------------------------------------------------------------------

const std::string* OConfig::Find(const char* key) {
  error = false;
  const auto it = key != nullptr ? values_.find(key) : values_.end();
  if (it == values_.end()) {
    error = true;
    return nullptr;
  }
  // Points into the map: usable until the store is cleared, and it shows the new text if the key
  // is set again.
  return &it->second;
}

int OConfig::GetInt(const char* key, int defaultValue) {
  const std::string* value = Find(key);
  if (value == nullptr) return defaultValue;
  // Only a lower-case "0x" at the very start selects hexadecimal; "0X1F" is read as decimal and
  // gives 0. When no hex digit follows, the default is returned although the error flag stays
  // clear.
  if (value->size() >= 2 && (*value)[0] == '0' && (*value)[1] == 'x') {
    int result = defaultValue;
    return ReadHex(*value, 2, result) ? result : defaultValue;
  }
  return ReadDecimal(*value);
}

double OConfig::GetFloat(const char* key, double defaultValue) {
  const std::string* value = Find(key);
  // The default stands only for a missing key; a stored value that is no number gives 0.
  return value == nullptr ? defaultValue : ReadFloat(*value);
}

std::unique_ptr<int[]> OConfig::GetIntArray(const char* key, int* count, char separator) {
  if (count != nullptr) *count = 0;
  const std::string* value = Find(key);
  if (value == nullptr) return nullptr;
  std::string body = value->size() >= 2 ? value->substr(1, value->size() - 2) : std::string();
  // The added separator makes the loop flush the last number like the others. Runs of separators
  // count as one, so "[1,,2]" gives two numbers.
  body += separator;
  std::vector<int> numbers;
  std::size_t i = 0;
  while (i < body.size() && body[i] == separator) ++i;
  std::string token;
  while (i < body.size()) {
    if (body[i] == separator) {
      numbers.push_back(ReadDecimal(token));
      token.clear();
      while (i < body.size() && body[i] == separator) ++i;
    } else {
      token += body[i++];
    }
  }
  // An empty list yields a non-null array with a count of 0, which tells it apart from a missing
  // key.
  auto result = std::make_unique<int[]>(numbers.size());
  for (std::size_t k = 0; k < numbers.size(); ++k) result[k] = numbers[k];
  if (count != nullptr) *count = static_cast<int>(numbers.size());
  return result;
}

std::string OConfig::GetString(const char* key, std::string defaultValue) {
  const std::string* value = Find(key);
  if (value == nullptr) return defaultValue;
  if (value->size() < 2) return std::string();
  return Unescape(value->substr(1, value->size() - 2));
}

std::unique_ptr<char[]> OConfig::GetText(const char* key, const char* defaultValue) {
  const std::string* value = Find(key);
  // Only a stored value is unescaped; the default is copied as it stands, and a null default
  // becomes an empty string.
  const std::string text = value != nullptr ? (value->size() < 2 ? std::string() : Unescape(value->substr(1, value->size() - 2)))
                                            : std::string(defaultValue != nullptr ? defaultValue : "");
  auto copy = std::make_unique<char[]>(text.size() + 1);  // zero-filled: an escaped zero ends the copy
  std::memcpy(copy.get(), text.c_str(), std::strlen(text.c_str()));
  return copy;
}

// ---- Setters --------------------------------------------------------------------------------------

void OConfig::SetInt(const char* key, int value, bool hex) {
  if (key == nullptr) return;
  if (!hex) {
    values_[key] = std::to_string(value);
    return;
  }
  char digits[16];
  // Converted as unsigned, so -1 becomes 0xFFFFFFFF instead of a number with a minus sign, which
  // GetInt would not take as hexadecimal.
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(value), 16).ptr;
  std::string text = "0x";
  for (const char* p = digits; p < end; ++p) text += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
  values_[key] = text;
}

void OConfig::SetFloat(const char* key, double value) {
  if (key == nullptr) return;
  char digits[400];  // the widest double in fixed notation with six decimals fits
  // Writes a point whatever the locale, as ReadFloat expects. Six decimals are kept: 1.5 is stored
  // as 1.500000, and 0.0000001 as 0.000000.
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  values_[key] = std::string(digits, result.ptr);
}

void OConfig::SetIntArray(const char* key, const int* values, int count, char separator) {
  if (key == nullptr) return;
  // Null values or a count of zero or less store "[]". GetIntArray must be given the same
  // separator to split the list again.
  std::string text = "[";
  for (int i = 0; values != nullptr && i < count; ++i) {
    if (i > 0) text += separator;
    text += std::to_string(values[i]);
  }
  text += ']';
  values_[key] = text;
}

void OConfig::SetString(const char* key, const std::string& text) {
  if (key == nullptr) return;
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      // Escaping quotes and backslashes is what lets ReadValue find the true closing quote after a
      // Serialize and Parse round trip.
      case '"': quoted += "\\\""; break;
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\0': quoted += "\\0"; break;
      case '\\': quoted += "\\\\"; break;
      default: quoted += c; break;
    }
  }
  quoted += '"';
  values_[key] = quoted;
}
