// Writes clip files: image records (raw or enciphered JPEG, optional masks), sequence and frame records.
#include "tools/clipwriter/ClipWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/Clip.h"
#include "engine/Jpeg.h"
#include "engine/KeyedFile.h"
#include "platform/Files.h"
#include "tilebox/BuildConfig.h"

namespace tilebox {
namespace {

// Builds a clip file in memory and writes it out. AddImage turns each picture into a finished
// record at once, going through EncodeJpeg and the DES step for the JPEG types, while AddSequence
// just keeps its frames. Bytes then joins header, image records and sequence records and loads the
// result as a test, and Write stores what Bytes returns. The steps share error_: once it is set,
// Bytes returns nothing, so one failed image spoils the whole file even if later ones succeed.
void PutInt(std::vector<std::uint8_t>& out, int value) {
  const auto u = static_cast<std::uint32_t>(value);
  // Low byte first, whatever the machine's own order: 258 goes out as 02 01 00 00, and -1 as four
  // FF bytes.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
}

void PutBytes(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count) {
  out.insert(out.end(), bytes, bytes + count);
}

// The encoder's destination: a growing byte vector.
struct VectorDestination {
  // Must stay the first member: libjpeg hands the callbacks a pointer to pub, and they cast it
  // back to the whole struct.
  jpeg_destination_mgr pub;
  // Not owned; it points at the vector the caller of EncodeJpeg passed in.
  std::vector<std::uint8_t>* out;
  JOCTET buffer[kJpegBufferSize];
};

void InitDestination(j_compress_ptr encoder) {
  auto* dest = reinterpret_cast<VectorDestination*>(encoder->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kJpegBufferSize;
}

// Runs when the buffer is full. It stores the whole buffer without looking at free_in_buffer, then
// resets both fields, and TRUE lets the encoder go on at once.
boolean EmptyOutputBuffer(j_compress_ptr encoder) {
  auto* dest = reinterpret_cast<VectorDestination*>(encoder->dest);
  PutBytes(*dest->out, dest->buffer, kJpegBufferSize);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kJpegBufferSize;
  return TRUE;
}

// Runs from jpeg_finish_compress and stores just the filled part: with 100 bytes still free,
// everything but the last 100.
void TermDestination(j_compress_ptr encoder) {
  auto* dest = reinterpret_cast<VectorDestination*>(encoder->dest);
  PutBytes(*dest->out, dest->buffer, kJpegBufferSize - dest->pub.free_in_buffer);
}

// Runs the encoder; only trivially destructible objects live here, the error exit jumps back in.
bool Compress(const OBitmap& picture, int quality, VectorDestination& dest, JSAMPLE* row) {
  jpeg_compress_struct encoder{};
  JpegErrorManager error{};
  encoder.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = JpegErrorExit;
  // Set before the first call that can fail. The encoder starts zeroed, so destroying it here is
  // also valid when creation itself failed.
  if (setjmp(error.returnPoint) != 0) {
    jpeg_destroy_compress(&encoder);
    return false;
  }
  jpeg_create_compress(&encoder);
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  encoder.dest = &dest.pub;
  encoder.image_width = static_cast<JDIMENSION>(picture.Width());
  encoder.image_height = static_cast<JDIMENSION>(picture.Height());
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  // Needs in_color_space, and resets quality and sampling, so it has to stand after the former and
  // before the latter two.
  jpeg_set_defaults(&encoder);
  // Out-of-range values are pulled in: 0 becomes 1 and 250 becomes 100.
  jpeg_set_quality(&encoder, std::clamp(quality, 1, 100), TRUE);
  // Full-resolution colour: the pack's pictures have sharp coloured edges.
  for (int c = 0; c < encoder.num_components; ++c) {
    encoder.comp_info[c].h_samp_factor = 1;
    encoder.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&encoder, TRUE);
  const int width = picture.Width();
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
  while (encoder.next_scanline < encoder.image_height) {
    const std::uint8_t* bgr = picture.PixelAt(0, static_cast<int>(encoder.next_scanline));
    for (int x = 0; x < width; ++x) {
      // The bitmap holds blue first and the encoder was told RGB, so the outer two bytes change
      // places.
      row[3 * x] = bgr[3 * x + 2];
      row[3 * x + 1] = bgr[3 * x + 1];
      row[3 * x + 2] = bgr[3 * x];
    }
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  return true;
}

bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

}  // namespace

// Owns the output buffer and the row, so both are freed normally after an error jump inside
// Compress. An encoder failure can leave part of a JPEG in out; go by the return value.
bool EncodeJpeg(const OBitmap& picture, int quality, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!picture.HasPixels() || picture.Width() <= 0 || picture.Height() <= 0) return false;
  auto dest = std::make_unique<VectorDestination>();
  dest->out = &out;
  std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width()) * 3);
  return Compress(picture, quality, *dest, row.data());
}

// The index is the image's position in images_, taken when the record is complete. A failure adds
// nothing to the list but sets error_.
int ClipFileWriter::AddImage(const OBitmap& picture, int type, const std::uint8_t* mask) {
  const int w = picture.Width();
  const int h = picture.Height();
  const std::string name = "image " + std::to_string(images_.size());
  if (!picture.HasPixels() || w <= 0 || h <= 0 || w > clipfile::kMaxImageSide ||
      h > clipfile::kMaxImageSide) {
    Fail(error_, name + ": size " + std::to_string(w) + " x " + std::to_string(h) + " cannot be stored");
    return -1;
  }
  if (images_.size() >= static_cast<std::size_t>(clipfile::kMaxImages)) {
    Fail(error_, "more than 1000 images");
    return -1;
  }
  Image image;
  image.width = w;
  image.height = h;
  std::vector<std::uint8_t>& out = image.record;
  PutInt(out, w);
  PutInt(out, h);
  PutInt(out, type);
  if (clipfile::IsJpegType(type)) {
    std::vector<std::uint8_t> plain;
    if (!EncodeJpeg(picture, jpegQuality_, plain)) {
      Fail(error_, name + ": JPEG encoding failed");
      return -1;
    }
    const int plainLength = static_cast<int>(plain.size());
    // Eight spare bytes, one DES block, let the enciphered data be longer than the JPEG; the
    // returned length then trims the vector.
    std::vector<std::uint8_t> stored(plain.size() + 8);
    const int storedLength = DesEncryptBuffer(0, plain.data(), plainLength, stored.data(),
                                              static_cast<int>(stored.size()), config::kKeyPicture, 8);
    stored.resize(static_cast<std::size_t>(storedLength));
    PutInt(out, plainLength);
    PutInt(out, storedLength);
    PutBytes(out, stored.data(), stored.size());
  } else {
    // Rows are stored without padding: 5 pixels take 15 bytes.
    for (int y = 0; y < h; ++y) PutBytes(out, picture.PixelAt(0, y), static_cast<std::size_t>(w) * 3);
  }
  // The plane follows the pixels as plain bytes, one per pixel, also behind an enciphered JPEG.
  if (clipfile::HasMaskPlane(type)) {
    const auto rowBytes = static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
      if (mask != nullptr) {
        PutBytes(out, mask + rowBytes * static_cast<std::size_t>(y), rowBytes);
      } else if (picture.data->mask != nullptr) {
        PutBytes(out, picture.MaskAt(0, y), rowBytes);
      } else {
        out.insert(out.end(), rowBytes, 0);
      }
    }
  }
  images_.push_back(std::move(image));
  return static_cast<int>(images_.size()) - 1;
}

void ClipFileWriter::AddSequence(std::vector<ClipFrame> frames) { sequences_.push_back(std::move(frames)); }

// Frame indices are checked here and not in AddSequence, so a sequence may name an image that is
// added after it.
std::vector<std::uint8_t> ClipFileWriter::Bytes() const {
  if (!error_.empty()) return {};
  int widthSum = 0;
  int tallest = 0;
  for (const Image& image : images_) {
    widthSum += image.width;
    tallest = std::max(tallest, image.height);
  }
  if (sharedSection_ && widthSum > 0xFFFF) {
    Fail(error_, "images " + std::to_string(widthSum) + " pixels wide do not fit one shared section");
    return {};
  }
  std::vector<std::uint8_t> out;
  PutBytes(out, reinterpret_cast<const std::uint8_t*>(clipfile::kMagic), clipfile::kMagicSize);
  PutInt(out, static_cast<int>(images_.size()));
  PutInt(out, static_cast<int>(sequences_.size()));
  // Width goes in the upper 16 bits and height in the lower: images 100 and 200 wide, the tallest
  // 40, give 300 << 16 | 40 = 19660840. Hence the limit of 0xFFFF above.
  PutInt(out, sharedSection_ && widthSum > 0 ? (widthSum << 16 | tallest) : 0);
  PutInt(out, 0);
  for (const Image& image : images_) PutBytes(out, image.record.data(), image.record.size());
  for (std::size_t s = 0; s < sequences_.size(); ++s) {
    PutInt(out, static_cast<int>(sequences_[s].size()));
    for (const ClipFrame& frame : sequences_[s]) {
      if (frame.image < 0 || frame.image >= ImageCount()) {
        Fail(error_, "sequence " + std::to_string(s) + ": image index " + std::to_string(frame.image) +
                         " out of range");
        return {};
      }
      // The file's order differs from the struct's: x and y come before the image index.
      for (int v : {frame.x, frame.y, frame.image, frame.keyColor, frame.action, frame.p1, frame.p2}) {
        PutInt(out, v);
      }
    }
  }
  // The file must load as the game loads it (this also finds a shared section too large to make).
  OClip check;
  std::string reason;
  if (!check.LoadFromMemory(out.data(), out.size(), &reason)) {
    Fail(error_, "the written file does not load: " + reason);
    return {};
  }
  return out;
}

// A good file holds at least its header, so empty bytes can only mean a failure, and Bytes has set
// error_ by then.
bool ClipFileWriter::Write(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = Bytes();
  if (bytes.empty()) return false;
  if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    return Fail(error_, "cannot write " + path);
  }
  return true;
}

}  // namespace tilebox
