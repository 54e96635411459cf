// Fuzz target: container images through the loader, the bare decipher of clip pictures, and a reseal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/KeyedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* key = tilebox::KeyOf(tilebox::KeyGroup::kSettings);

  // The loader, through a real file and in memory: both must agree.
  static const std::string path = "fuzz_keyed." + std::to_string(::getpid()) + ".bin";
  static const struct Cleanup {
    ~Cleanup() { std::remove(path.c_str()); }
  } cleanup;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  std::string fromFile = "unset", fromBytes = "unset";
  const bool fileOk = LoadKeyedFile(path.c_str(), fromFile, key, 8);
  const bool bytesOk = tilebox::UnsealBytes(data, size, fromBytes, key, 8);
  if (fileOk != bytesOk || fromFile != fromBytes) std::abort();
  if (!fileOk && fromFile != "unset") std::abort();

  // The clip loader's call: an output of the length plus 10 bytes; the result is checked before use.
  const int length = static_cast<int>(size);
  std::vector<std::uint8_t> out(size + 10);
  const int plain = DesDecryptBuffer(0, data, length, out.data(), length + 10, key, 8);
  const int blocks = length - length % 8;
  if (length >= 8 && (plain < blocks - 8 - 128 || plain > blocks - 8 + 127)) std::abort();
  DesDecryptBuffer(0, data, length, out.data(), length / 2, key, 8);  // too small: nothing written

  // The bytes as a text: sealed and opened again they are the same.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::uint8_t> image = tilebox::SealText(text, key, 8);
  std::string back;
  if (image.size() != size - size % 8 + 12 || !tilebox::UnsealBytes(image.data(), image.size(), back, key, 8) ||
      back != text)
    std::abort();
  return 0;
}
