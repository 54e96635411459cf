// A data file made in memory by the generator, and the safe way it reaches the data folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tilebox::generator {

struct GeneratedFile {
  std::string path;  // relative to the data folder, '/'-separated, e.g. "wav/GRush/g0.wav"
  std::vector<std::uint8_t> bytes;
};

// Creates the folders each path needs and writes every file through a temporary file and a
// rename. Stops at the first failure: false, with `message` naming the file or folder.
bool WriteGeneratedFiles(const std::string& dataDir, const std::vector<GeneratedFile>& files,
                         std::string& message);

}  // namespace tilebox::generator
