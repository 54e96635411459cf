// The top-10 table of one game kind: records by score and their tab-separated text form.
#pragma once

#include <map>
#include <string>

struct TScoresTableRec {
  std::string date;  // free text carried with the record
  std::string name;
  std::string kind;  // the kind key: mode x 100 + difficulty, as decimal text
};

class TScoresTable {
 public:
  void Clear();
  // Adds the records of a whole table text; the table is not emptied first. Returns 1.
  int FromText(const std::string& text);
  // Appends the table text (at most ten records per name and kind, best first). Returns 1.
  int ToText(std::string& out);
  // Adds one record from "date TAB name TAB kind TAB score". Returns 1.
  int AddText(const std::string& line);
  // Removes every record of the given kind key.
  void EraseKind(const std::string& kind);

  // Ascending by score; equal scores keep insertion order. Readers walk it from the end.
  std::multimap<int, TScoresTableRec> records;
  std::map<std::string, int> counters;  // per name + kind, used while writing
};
