// OConfig: the settings store, dotted keys to text values, and its NAME = VALUE text syntax.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class OConfig {
 public:
  // Set by a getter whose key is missing and by a failed parse; cleared by every getter on entry,
  // by a successful parse and by Serialize. Owners read it directly after a call.
  bool error = false;

  // Empty the store and parse the text up to its first zero byte; 0 on success, 1 on failure.
  // What was stored before a failure stays stored.
  int LoadFromText(const char* text);
  // The same for the whole string.
  int Parse(const std::string& text);
  // The whole store as text: nested sections indented with tabs, keys in map order.
  std::string Serialize();
  // True when some key begins with `name` + "." (no second "." when the name ends with one).
  bool HasSection(const char* name) const;

  // Typed getters: the flag is cleared on entry, set when the key is missing (the default is returned).
  int GetInt(const char* key, int defaultValue);
  double GetFloat(const char* key, double defaultValue);
  // The bracketed list of integers; null and *count = 0 when the key is missing.
  std::unique_ptr<int[]> GetIntArray(const char* key, int* count, char separator);
  // The quoted value without its quotes and with its escapes undone.
  std::string GetString(const char* key, std::string defaultValue);
  // GetString as a zero-terminated copy (an escaped zero byte ends it); missing: a copy of the default.
  std::unique_ptr<char[]> GetText(const char* key, const char* defaultValue);

  // Setters: store one value under the key, replacing any value there.
  void SetInt(const char* key, int value, bool hex = false);
  void SetFloat(const char* key, double value);
  void SetIntArray(const char* key, const int* values, int count, char separator);
  void SetString(const char* key, const std::string& text);

  // Every stored key and its value exactly as stored, in key order (bytes compared unsigned).
  const std::map<std::string, std::string>& Values() const { return values_; }

 private:
  enum class Assign { kFailed, kValue, kSection, kListBlock };

  int ParseText();
  std::size_t SkipBlanks(std::size_t pos) const;
  static bool IsSpace(unsigned char c);
  std::string ReadName(std::size_t& pos) const;
  Assign ReadAssign(std::size_t& pos) const;
  std::string ReadValue(std::size_t& pos) const;
  std::string ReadArrayBlock(std::size_t& pos) const;
  const std::string* Find(const char* key);

  std::map<std::string, std::string> values_;
  std::string source_;
};

namespace tilebox {

// The integer at the start of the text: leading blanks, an optional sign, decimal digits up to the
// first other byte; past the int range it stays at the range's end; without digits it is 0.
int ReadDecimal(const std::string& text);

}  // namespace tilebox
