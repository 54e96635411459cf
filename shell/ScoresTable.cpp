// The top-10 table of one game kind: records by score and their tab-separated text form.
#include "shell/ScoresTable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// A signed decimal number as the table reads it: leading blanks, a sign, digits up to the first
// other character, no digits = 0. A number beyond what an int holds reads as the int nearest to it,
// however many digits it has, so that a bound applied afterwards refuses it (it never wraps into
// a small score).
int ReadScore(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kBeyond);
  }
  if (negative) value = -value;
  constexpr std::int64_t kLowest = std::numeric_limits<int>::min();
  return static_cast<int>(std::clamp(value, kLowest, kBeyond - 1));
}

// Collects the three leading fields of a line; the text after the third TAB is the score.
struct LineFields {
  std::string buffer;
  std::string date, name, kind;
  int tabs = 0;

  void EndField() {
    if (tabs == 0) date = buffer;
    else if (tabs == 1) name = buffer;
    else if (tabs == 2) kind = buffer;
    buffer.clear();
    ++tabs;
  }
  void Insert(TScoresTable& table) const {
    table.records.emplace(ReadScore(buffer), TScoresTableRec{date, name, kind});
  }
};

}  // namespace

void TScoresTable::Clear() {
  records.clear();
  counters.clear();
}

int TScoresTable::FromText(const std::string& text) {
  LineFields line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool last = i + 1 == text.size();
    if (c == '\t' && !last) {
      line.EndField();
    } else if (c == '\r' && !last) {
      // carriage returns are ignored
    } else if (c != '\n' && !last) {
      line.buffer += c;
    } else {
      if (line.tabs == 3) {
        if (c != '\n') line.buffer += c;
        line.Insert(*this);
      }
      line = LineFields{};
    }
  }
  return 1;
}

int TScoresTable::ToText(std::string& out) {
  for (auto& counter : counters) counter.second = 0;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const TScoresTableRec& rec = it->second;
    if (++counters[rec.name + rec.kind] > 10) continue;
    out += rec.date;
    out += '\t';
    out += rec.name;
    out += '\t';
    out += rec.kind;
    out += '\t';
    out += std::to_string(it->first);
    out += '\n';
  }
  return 1;
}

int TScoresTable::AddText(const std::string& text) {
  LineFields line;
  for (char c : text) {
    if (c == '\t') {
      line.EndField();
    } else {
      line.buffer += c;
    }
  }
  line.Insert(*this);
  return 1;
}

void TScoresTable::EraseKind(const std::string& kind) {
  for (auto it = records.begin(); it != records.end();) {
    it = it->second.kind == kind ? records.erase(it) : std::next(it);
  }
}
