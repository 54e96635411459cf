// A data file made in memory by the generator, and the safe way it reaches the data folder.
#include "tools/generator/GeneratedFile.h"

#include "platform/Files.h"

namespace tilebox::generator {

bool WriteGeneratedFiles(const std::string& dataDir, const std::vector<GeneratedFile>& files,
                         std::string& message) {
  const std::string root = dataDir.empty() || dataDir.back() == '/' ? dataDir : dataDir + "/";
  if (!root.empty() && !platform::MakeFolder(root)) {
    message = "cannot create the folder " + root;
    return false;
  }
  for (const GeneratedFile& file : files) {
    for (std::size_t slash = file.path.find('/'); slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      const std::string folder = root + file.path.substr(0, slash);
      if (!platform::MakeFolder(folder)) {
        message = "cannot create the folder " + folder;
        return false;
      }
    }
    const std::string target = root + file.path;
    if (!platform::WriteFileAtomic(target, file.bytes.data(), file.bytes.size())) {
      message = "cannot write " + target;
      return false;
    }
  }
  return true;
}

}  // namespace tilebox::generator
