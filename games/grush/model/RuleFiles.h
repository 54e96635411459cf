// The rotating-rows family's two read-only files: the rule file "cfg/Grush.dat" and the demo file "cfg/GRu_demo.dat".
#pragma once

class OConfig;

namespace SpaceGRush {

inline constexpr const char* kRuleFile = "cfg/Grush.dat";
inline constexpr const char* kDemoFile = "cfg/GRu_demo.dat";

// Reads a keyed container of the family's key into the store (emptied first). False when the file
// cannot be read, its checksum fails or its text does not parse.
bool LoadFamilyFile(const char* path, OConfig& store);

// The rule file: as LoadFamilyFile, and false too when the values of any kind and difficulty would
// make a field hang or divide by zero (RuleFault), so that such a table is the file's failure.
bool LoadRuleFile(const char* path, OConfig& store);

}  // namespace SpaceGRush
