// Splits a clip file into its records, checking every count, size and index against the bytes present.
#include "engine/ClipFile.h"

#include <algorithm>
#include <cstring>

#include "engine/Jpeg.h"
#include "engine/KeyedFile.h"
#include "tilebox/BuildConfig.h"

namespace tilebox::clipfile {
namespace {

// Reads little-endian fields from a byte block without ever passing its end.
class Reader {
 public:
  // The block is borrowed, not copied, so it must outlive the reader and every pointer that Bytes
  // hands out.
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The subtraction cannot wrap, because position_ moves forward only after a check against this
  // value.
  std::size_t Left() const { return size_ - position_; }

  // With fewer than four bytes left it returns false, consumes nothing and leaves `value` as it
  // was.
  bool Int(int& value) {
    if (Left() < 4) return false;
    const std::uint8_t* p = data_ + position_;
    // Each byte is widened before its shift, so a high top byte never lands in the sign bit of an
    // int. Building the value byte by byte works at any alignment and on any host byte order.
    const std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24;
    // A set top bit gives a negative number: FF FF FF FF becomes -1. This is why the callers test
    // for values below zero as well as for upper limits.
    value = static_cast<int>(u);
    position_ += 4;
    return true;
  }

  // Hands out the next `count` bytes; false (and nothing consumed) when fewer are left.
  bool Bytes(std::size_t count, const std::uint8_t*& out) {
    // Comparing with what is left, instead of adding `count` to the position, cannot overflow on a
    // huge count.
    if (Left() < count) return false;
    out = data_ + position_;
    position_ += count;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Returns false so that a check can set the reason and leave in one statement.
bool Fail(std::string& reason, std::string text) {
  reason = std::move(text);
  return false;
}

std::string ImageName(std::size_t index) { return "image " + std::to_string(index); }

// Reads the plain length, the stored length and then the enciphered bytes. The image's width and
// height must already be set, since the deciphered picture is compared with them.
bool ParseJpegBlock(Reader& in, ImageRecord& image, const std::string& name, std::string& reason) {
  int plainLength = 0;
  int storedLength = 0;
  if (!in.Int(plainLength) || !in.Int(storedLength))
    return Fail(reason, name + ": file ends in its JPEG lengths");
  // The lower bound is tested first, so a negative length never reaches the unsigned cast. The
  // upper bound keeps a short file from asking for a large buffer below.
  if (storedLength < 8 || static_cast<std::size_t>(storedLength) > in.Left()) {
    return Fail(reason,
                name + ": stored JPEG length " + std::to_string(storedLength) + " does not fit the file");
  }
  // The plain picture can be no longer than its enciphered block, so this length also fits the
  // buffer allocated below.
  if (plainLength <= 0 || plainLength > storedLength) {
    return Fail(reason, name + ": plain JPEG length " + std::to_string(plainLength) + " out of range");
  }
  const std::uint8_t* stored = nullptr;
  // The result can be ignored because the stored length was already checked against the bytes
  // left.
  in.Bytes(static_cast<std::size_t>(storedLength), stored);
  image.storedLength = storedLength;
  // The buffer is ten bytes longer than the block, and the call below is told the same size. The
  // two must be changed together.
  image.jpeg.resize(static_cast<std::size_t>(storedLength) + 10);
  const int deciphered = DesDecryptBuffer(0, stored, storedLength, image.jpeg.data(), storedLength + 10,
                                          tilebox::config::kKeyPicture, 8);
  if (deciphered != plainLength) {
    return Fail(reason, name + ": JPEG block deciphers to " + std::to_string(deciphered) + " bytes, not " +
                            std::to_string(plainLength));
  }
  // Cuts off whatever follows the plain picture, so the vector's size is the picture's true
  // length.
  image.jpeg.resize(static_cast<std::size_t>(plainLength));
  int width = 0;
  int height = 0;
  if (!ReadJpegSize(image.jpeg.data(), plainLength, width, height)) {
    return Fail(reason, name + ": JPEG block has no readable header");
  }
  // Parse adds up pixels and checks the shared section from the record's size alone, so a picture
  // of another size would make those totals meaningless.
  if (width != image.width || height != image.height) {
    return Fail(reason, name + ": JPEG picture is " + std::to_string(width) + " x " + std::to_string(height) +
                            ", its record says " + std::to_string(image.width) + " x " +
                            std::to_string(image.height));
  }
  return true;
}

// A record is width, height and type, then the picture, then a mask plane if the type has one. Raw
// pixels and masks stay as pointers into the file's bytes; only JPEG blocks get a buffer of their
// own.
bool ParseImage(Reader& in, std::size_t index, ImageRecord& image, std::string& reason) {
  const std::string name = ImageName(index);
  if (!in.Int(image.width) || !in.Int(image.height) || !in.Int(image.type)) {
    return Fail(reason, name + ": file ends in its record");
  }
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
    return Fail(reason, name + ": size " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " out of range 1..4096");
  }
  // The side limit must come first: at most 4096 x 4096 x 3 = 50,331,648 bytes, which fits even a
  // 32-bit size.
  const std::size_t area = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (IsJpegType(image.type)) {
    if (!ParseJpegBlock(in, image, name, reason)) return false;
  } else if (!in.Bytes(area * 3, image.pixels)) {
    return Fail(reason, name + ": file ends in its pixels");
  }
  // The mask follows either kind of picture. A 2 x 2 image of type 5 takes 12 bytes of pixels and
  // then 4 of mask.
  if (HasMaskPlane(image.type) && !in.Bytes(area, image.mask)) {
    return Fail(reason, name + ": file ends in its transparency plane");
  }
  return true;
}

bool ParseSequence(Reader& in, std::size_t index, int imageCount, std::vector<FrameRecord>& frames,
                   std::string& reason) {
  const std::string name = "sequence " + std::to_string(index);
  int count = 0;
  if (!in.Int(count)) return Fail(reason, name + ": file ends before its frame count");
  // Dividing the bytes left avoids a multiplication that could overflow. With 100 bytes left, 100
  // / 28 allows 3 frames. A count of zero is valid and gives an empty sequence.
  if (count < 0 || static_cast<std::size_t>(count) > in.Left() / kFrameRecordSize) {
    return Fail(reason, name + ": frame count " + std::to_string(count) + " does not fit the file");
  }
  frames.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    FrameRecord& f = frames[i];
    // These seven reads cannot fail, since the count check set aside 7 x 4 = 28 bytes per frame.
    // They follow the file's order, and a new field would have to change kFrameRecordSize too.
    in.Int(f.x);
    in.Int(f.y);
    in.Int(f.image);
    in.Int(f.keyColor);
    in.Int(f.action);
    in.Int(f.p1);
    in.Int(f.p2);
    // Only the image index is range-checked; the other fields are kept as stored. With no images,
    // any frame is refused.
    if (f.image < 0 || f.image >= imageCount) {
      return Fail(reason, name + " frame " + std::to_string(i) + ": image index " + std::to_string(f.image) +
                              " out of range 0.." + std::to_string(imageCount - 1));
    }
  }
  return true;
}

}  // namespace

// After a failure the layout may be partly filled, so only a true result makes it usable.
bool Parse(const std::uint8_t* data, std::size_t size, Layout& layout, std::string& reason) {
  layout = Layout{};
  Reader in(data, size);
  const std::uint8_t* magic = nullptr;
  int imageCount = 0;
  int sectionSize = 0;
  int reserved = 0;
  // The header is 12 bytes of magic and four integers. The last one is read only to step over it,
  // and its value is not checked.
  if (!in.Bytes(kMagicSize, magic) || !in.Int(imageCount) || !in.Int(layout.sequenceCount) ||
      !in.Int(sectionSize) || !in.Int(reserved)) {
    return Fail(reason, "file shorter than the 28-byte header");
  }
  if (std::memcmp(magic, kMagic, kMagicSize) != 0) return Fail(reason, "not a clip file (wrong magic)");
  // Every image record takes at least 12 bytes, every sequence record 4.
  if (imageCount < 0 || imageCount > kMaxImages || static_cast<std::size_t>(imageCount) > in.Left() / 12) {
    return Fail(reason, "image count " + std::to_string(imageCount) + " out of range");
  }
  // This is only a first bound, as the images have yet to take their bytes; ParseSequence checks
  // again against what is really left.
  if (layout.sequenceCount < 0 || static_cast<std::size_t>(layout.sequenceCount) > in.Left() / 4) {
    return Fail(reason, "sequence count " + std::to_string(layout.sequenceCount) + " out of range");
  }

  layout.images.resize(static_cast<std::size_t>(imageCount));
  // At most 1000 images of width 4096 add up to 4,096,000, well within an int.
  int widthSum = 0;
  int tallest = 0;
  long long pixels = 0;
  for (std::size_t i = 0; i < layout.images.size(); ++i) {
    if (!ParseImage(in, i, layout.images[i], reason)) return false;
    widthSum += layout.images[i].width;
    tallest = std::max(tallest, layout.images[i].height);
    // JPEG pictures are small in the file and large once decoded: their sizes are what counts.
    pixels += static_cast<long long>(layout.images[i].width) * layout.images[i].height;
    // Testing inside the loop stops at the first image that passes the limit, before later JPEG
    // blocks are deciphered.
    if (pixels > kMaxClipPixels) {
      return Fail(reason, "images 0.." + std::to_string(i) + " hold " + std::to_string(pixels) +
                              " pixels, more than the " + std::to_string(kMaxClipPixels) + " a clip may have");
    }
  }

  if (sectionSize != 0) {
    // The width is in the upper 16 bits and the height in the lower: 0x03200258 is 800 x 600. The
    // unsigned shift keeps widths from 32768 up from turning negative.
    layout.sectionWidth = static_cast<int>(static_cast<std::uint32_t>(sectionSize) >> 16);
    layout.sectionHeight = sectionSize & 0xFFFF;
    // The shared section holds the images side by side: exactly as wide as all of them and as
    // tall as the tallest. A smaller one cannot hold them; a larger one is not justified by them.
    if (layout.sectionWidth != widthSum || layout.sectionHeight != tallest) {
      return Fail(reason, "shared section " + std::to_string(layout.sectionWidth) + " x " +
                              std::to_string(layout.sectionHeight) + " does not match its images (" +
                              std::to_string(widthSum) + " x " + std::to_string(tallest) + ")");
    }
    // The images can pass their own limit while the section does not: 4096 x 1 beside 1 x 4096
    // holds 8192 pixels but needs a section of 4097 x 4096.
    if (static_cast<long long>(widthSum) * tallest > kMaxClipPixels) {
      return Fail(reason, "shared section " + std::to_string(widthSum) + " x " + std::to_string(tallest) +
                              " holds more than the " + std::to_string(kMaxClipPixels) + " pixels a clip may have");
    }
  }

  layout.sequences.resize(static_cast<std::size_t>(layout.sequenceCount));
  for (std::size_t s = 0; s < layout.sequences.size(); ++s) {
    if (!ParseSequence(in, s, imageCount, layout.sequences[s], reason)) return false;
  }
  // Bytes after the last sequence are not examined and do not make the parse fail.
  return true;
}

}  // namespace tilebox::clipfile
