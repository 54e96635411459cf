// A data file made in memory by the generator, and the safe way it reaches the data folder.
#include "tools/generator/GeneratedFile.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/Files.h"

namespace tilebox::generator {

namespace {
// The file layer reads every path from the working folder (a leading '/' included), so an
// absolute data folder is turned into a path relative to the working folder.
std::string FolderForFileLayer(const std::string& dataDir) {
  std::filesystem::path dir(dataDir);
  if (!dir.is_absolute()) return dataDir;
  std::error_code error;
  const std::filesystem::path relative = std::filesystem::relative(dir, std::filesystem::current_path(error), error);
  if (error || relative.empty()) return std::string();
  return relative.generic_string();
}
}  // namespace

bool WriteGeneratedFiles(const std::string& dataDir, const std::vector<GeneratedFile>& files,
                         std::string& message) {
  std::string root = FolderForFileLayer(dataDir);
  if (root.empty() && !dataDir.empty()) {
    message = "cannot reach the folder " + dataDir + " from the working folder";
    return false;
  }
  if (root == ".") root.clear();
  if (!root.empty() && root.back() != '/') root += '/';
  const std::string shown = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  std::set<std::string> made;
  for (const GeneratedFile& file : files) {
    const std::string target = root + file.path;
    for (std::size_t slash = target.find('/', 1); slash != std::string::npos; slash = target.find('/', slash + 1)) {
      const std::string folder = target.substr(0, slash);
      if (made.count(folder) != 0) continue;
      if (!platform::MakeFolder(folder)) {
        message = "cannot create the folder for " + shown + file.path;
        return false;
      }
      made.insert(folder);
    }
    if (!platform::WriteFileAtomic(target, file.bytes.data(), file.bytes.size())) {
      message = "cannot write " + shown + file.path;
      return false;
    }
  }
  return true;
}

}  // namespace tilebox::generator
