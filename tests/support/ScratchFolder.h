// A fresh temporary folder made the working folder for the lifetime of the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tilebox::test {

// Creates a directory, enters it, and on destruction goes back and deletes the tree, so relative
// paths land inside it meanwhile. The working folder belongs to the whole process, so nested
// objects must end in reverse order.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilebox-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScratchFolder() {
    // The error-code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_; }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace tilebox::test
