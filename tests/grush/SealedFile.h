// Writes a rule or demo file as the data tool seals it, its folder made first.
#pragma once

#include <filesystem>
#include <string>

#include "engine/KeyedFile.h"
#include "support/ScratchFolder.h"

namespace SpaceGRush {

inline void WriteSealed(const char* path, const std::string& text, tilebox::KeyGroup group = tilebox::KeyGroup::kGrush) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  const auto bytes = tilebox::SealText(text, tilebox::KeyOf(group), 8);
  tilebox::test::ScratchFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace SpaceGRush
