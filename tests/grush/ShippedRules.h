// The shipped rule text of the family, read from its source under data/.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/generator/Build.h"

namespace SpaceGRush {

inline std::string ShippedRules() {
  std::ifstream in(std::filesystem::path(tilebox::generator::DefaultSourceFolder()) / "cfg/Grush.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace SpaceGRush
