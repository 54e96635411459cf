// JPEG pictures: the data source for files and memory blocks, the error exit and the two loaders of OBitmap.
#include "engine/Jpeg.h"

#include <jerror.h>

#include <cstring>
#include <utility>

#include "engine/Bitmap.h"
#include "platform/Files.h"

namespace {

// The library's source manager extended by the file or memory block it reads from.
struct JpegSource {
  jpeg_source_mgr pub;
  std::FILE* file;
  JOCTET* buffer;
  boolean startOfFile;
  bool memoryMode;  // a flag of its own, so that an empty block is not taken for file mode
  std::size_t memorySize;
  const JOCTET* memoryBase;
  std::size_t readPosition;
};

void JpegInitSource(j_decompress_ptr decoder) {
  reinterpret_cast<JpegSource*>(decoder->src)->startOfFile = TRUE;
}

boolean JpegFillInputBuffer(j_decompress_ptr decoder) {
  auto* src = reinterpret_cast<JpegSource*>(decoder->src);
  std::size_t n = 0;
  if (src->memoryMode) {
    n = src->memorySize - src->readPosition;
    if (n > kJpegBufferSize) n = kJpegBufferSize;
    if (n > 0) std::memcpy(src->buffer, src->memoryBase + src->readPosition, n);
    src->readPosition += n;
  } else if (src->file != nullptr) {
    n = std::fread(src->buffer, 1, kJpegBufferSize, src->file);
  }
  if (n == 0) {
    if (src->startOfFile) ERREXIT(decoder, JERR_INPUT_EMPTY);
    WARNMS(decoder, JWRN_JPEG_EOF);
    // End the stream with a fake end-of-image marker, so a cut-off picture still finishes.
    src->buffer[0] = static_cast<JOCTET>(0xFF);
    src->buffer[1] = static_cast<JOCTET>(JPEG_EOI);
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->startOfFile = FALSE;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr decoder, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = decoder->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    (*src->fill_input_buffer)(decoder);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

// Makes the source record and its buffer in the decoder's permanent pool on first use.
JpegSource* InstallSource(j_decompress_ptr decoder) {
  if (decoder->src == nullptr) {
    auto* src = static_cast<JpegSource*>((*decoder->mem->alloc_small)(reinterpret_cast<j_common_ptr>(decoder),
                                                                      JPOOL_PERMANENT, sizeof(JpegSource)));
    src->buffer = static_cast<JOCTET*>((*decoder->mem->alloc_small)(reinterpret_cast<j_common_ptr>(decoder),
                                                                    JPOOL_PERMANENT, kJpegBufferSize));
    decoder->src = &src->pub;
  }
  auto* src = reinterpret_cast<JpegSource*>(decoder->src);
  src->pub.init_source = JpegInitSource;
  src->pub.fill_input_buffer = JpegFillInputBuffer;
  src->pub.skip_input_data = JpegSkipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = JpegTermSource;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->file = nullptr;
  src->memoryMode = false;
  src->memorySize = 0;
  src->memoryBase = nullptr;
  src->readPosition = 0;
  src->startOfFile = TRUE;
  return src;
}

// Where a decoder reads from: an open file, or a block in memory.
struct JpegInput {
  std::FILE* file = nullptr;
  const void* data = nullptr;
  int length = 0;
};

void InstallInput(j_decompress_ptr decoder, const JpegInput& input) {
  if (input.file != nullptr) {
    SetJpegFileSource(decoder, input.file);
  } else {
    SetJpegMemorySource(decoder, input.data, input.length);
  }
}

// Reads the header into `width` and `height`, then, when a bitmap is given, decodes the picture
// into it, re-creating it in `section` when its size differs from the picture's.
// Only trivially destructible objects live in this frame: the error exit jumps back into it.
bool Run(const JpegInput& input, OBitmap* bitmap, DibSection* section, int& width, int& height) {
  jpeg_decompress_struct decoder{};
  JpegErrorManager error{};
  decoder.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = JpegErrorExit;
  if (setjmp(error.returnPoint) != 0) {
    jpeg_destroy_decompress(&decoder);
    return false;
  }
  jpeg_create_decompress(&decoder);
  InstallInput(&decoder, input);
  jpeg_read_header(&decoder, TRUE);
  width = static_cast<int>(decoder.image_width);
  height = static_cast<int>(decoder.image_height);
  if (bitmap == nullptr) {
    jpeg_destroy_decompress(&decoder);
    return true;
  }
  decoder.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decoder);
  if (bitmap->Width() != width || bitmap->Height() != height || !bitmap->HasPixels()) {
    if (!bitmap->Create(width, height, -1, section)) {
      jpeg_destroy_decompress(&decoder);
      return false;
    }
  }
  // Each line is decoded straight into its picture row, then turned from red, green, blue
  // into blue, green, red in place.
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = bitmap->PixelAt(0, static_cast<int>(decoder.output_scanline));
    if (jpeg_read_scanlines(&decoder, &row, 1) != 1) break;
    for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return true;
}

bool Decode(OBitmap* bitmap, const JpegInput& input, DibSection* section) {
  int width = 0;
  int height = 0;
  return Run(input, bitmap, section, width, height);
}

}  // namespace

void SetJpegFileSource(j_decompress_ptr decoder, std::FILE* file) { InstallSource(decoder)->file = file; }

void SetJpegMemorySource(j_decompress_ptr decoder, const void* data, int length) {
  JpegSource* src = InstallSource(decoder);
  src->memoryMode = true;
  src->memoryBase = static_cast<const JOCTET*>(data);
  src->memorySize = data != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
}

void JpegErrorExit(j_common_ptr decoder) {
  (*decoder->err->output_message)(decoder);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(decoder->err)->returnPoint, 1);
}

namespace tilebox {

bool ReadJpegSize(const void* data, int length, int& width, int& height) {
  JpegInput input;
  input.data = data;
  input.length = length;
  return Run(input, nullptr, nullptr, width, height);
}

}  // namespace tilebox

bool OBitmap::LoadJpegFile(const char* path, DibSection* section) {
  if (path == nullptr) return false;
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  JpegInput input;
  input.file = file;
  const bool ok = Decode(this, input, section);
  std::fclose(file);
  return ok;
}

bool OBitmap::LoadJpegFromMemory(const void* block, int length, DibSection* section) {
  JpegInput input;
  input.data = block;
  input.length = length;
  return Decode(this, input, section);
}
