// Fuzz target: cutting a compose table never reads past what it is given, whatever its lines and
// includes (the system folder it names is an empty one).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ComposeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch folder for the whole run, removed when the run ends: the table, and an empty
  // folder standing for the system's.
  static const struct Scratch {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_compose_" + std::to_string(getpid()));
    Scratch() { std::filesystem::create_directories(folder / "system"); }
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } scratch;
  const std::string table = (scratch.folder / "Compose").string();
  std::FILE* f = std::fopen(table.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  const std::string trimmed = platform::TrimComposeTable(table, (scratch.folder / "system").string());
  // The cut table is the table's own lines, fewer of them and shorter, unless it names others.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("include") == std::string::npos && trimmed.size() > size + 1) std::abort();
  return 0;
}
