// The data generator's pipeline: every art module, the sounds and music, and the sealed text sources.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/generator/ClipSpec.h"
#include "tools/generator/GeneratedFile.h"

namespace tilebox::generator {

// A fault of the build, naming the file it concerns.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The source folder of the text sources (the project's data/).
std::string DefaultSourceFolder();

// Every clip description of the pack, from every art module, in a fixed order.
std::vector<ClipSpec> AllClips();

// The clip file of a description, as the clip writer makes it. Throws BuildError naming the clip.
std::vector<std::uint8_t> ClipFileBytes(const ClipSpec& clip);

// Every file of the data folder, made in memory: the sealed text sources (checked against the
// clips they may name), the clip files, the sounds and the music. A broken source throws before
// any clip is encoded.
std::vector<GeneratedFile> MakeDataFiles(const std::string& sourceFolder);

// Writes the data folder: makes every file in memory, then writes each through a temporary file
// and a rename. Files the generator does not make (the player's settings and saves) are left
// alone. Folders whose names differ only in letter case are written under one spelling, the first
// met. Throws BuildError; a fault in a source or a drawing leaves the folder as it was.
void BuildDataFolder(const std::string& dataFolder, const std::string& sourceFolder);

// The folder spelling a path is written under: each folder component that matches, ignoring
// case, one already used keeps that spelling. Used by the build for every output path.
class FolderSpelling {
 public:
  std::string Canonical(const std::string& path);

 private:
  std::vector<std::string> folders_;
};

}  // namespace tilebox::generator
