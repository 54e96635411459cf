// The JPEG decoder's data source (files and memory blocks, 4096 bytes a fill) and its error exit.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // before jpeglib.h, which uses size_t and FILE

#include <jpeglib.h>

inline constexpr int kJpegBufferSize = 4096;

// Installs the data source in file mode: the decoder reads the open file, 4096 bytes at a time.
void SetJpegFileSource(j_decompress_ptr decoder, std::FILE* file);
// Installs the data source in memory mode: the block is handed out in pieces of 4096 bytes.
// An empty block (or a negative length) is an empty input.
void SetJpegMemorySource(j_decompress_ptr decoder, const void* data, int length);

// The library's standard error manager with a return point beside it.
struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf returnPoint;
};

// Lets the library output its message, then jumps back to the manager's return point.
[[noreturn]] void JpegErrorExit(j_common_ptr decoder);

namespace tilebox {

// The picture size stated by a JPEG block's header; false when no header can be read.
bool ReadJpegSize(const void* data, int length, int& width, int& height);

}  // namespace tilebox
