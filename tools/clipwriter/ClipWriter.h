// Writes clip files from bitmaps: raw or JPEG images, with or without masks, and sequences of frame records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/ClipFile.h"

namespace tilebox {

// One frame record: which image it shows, where, with which key colour and frame action.
struct ClipFrame {
  int image = 0;
  int x = 0;
  int y = 0;
  int keyColor = clipfile::kKeyNone;  // 0xRRGGBB, kKeyTopLeft or kKeyNone
  int action = 0;                     // FrameAction code
  int p1 = 0;
  int p2 = 0;
};

// Collects images and sequences and writes them as one clip file.
//
//   ClipFileWriter w;
//   int normal = w.AddImage(picture);                          // raw pixels, type 3
//   int glow = w.AddImage(glowPicture, clipfile::kTypeJpegMasked);
//   w.AddSequence({{normal}});
//   w.AddSequence({{glow, 2, 2}});
//   if (!w.Write("clp/button.clp")) ... w.Error() ...
//
// Without any AddSequence the file has S = 0: every image becomes a frame whose key colour is
// its own top-left pixel.
class ClipFileWriter {
 public:
  // Appends an image record and returns its index, or -1 (see Error) when the picture cannot be
  // stored. The type decides the encoding: 10 and 26 are JPEG blocks enciphered with the picture
  // key, every other type is raw pixels. Types 4, 5, 6 and 26 carry a transparency plane: `mask`
  // (width x height bytes, 0 opaque .. 255 invisible, top row first) when given, else the
  // picture's own mask, else all opaque.
  int AddImage(const OBitmap& picture, int type = clipfile::kTypeRaw, const std::uint8_t* mask = nullptr);
  // Appends a sequence record of these frames.
  void AddSequence(std::vector<ClipFrame> frames);

  // A shared section (the default) is sized exactly for the images side by side; without one
  // every image gets a section of its own when loaded.
  void SetSharedSection(bool shared) { sharedSection_ = shared; }
  // Quality of the JPEG images added from now on (1..100, default 90).
  void SetJpegQuality(int quality) { jpegQuality_ = quality; }

  int ImageCount() const { return static_cast<int>(images_.size()); }

  // The whole file, checked by loading it; empty when an image failed, a record does not fit the
  // format or the file does not load (see Error).
  std::vector<std::uint8_t> Bytes() const;
  // Writes the file through a temporary file and a rename; false (see Error) when it cannot.
  bool Write(const std::string& path) const;
  const std::string& Error() const { return error_; }

 private:
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> record;  // the whole image record as stored
  };

  std::vector<Image> images_;
  std::vector<std::vector<ClipFrame>> sequences_;
  bool sharedSection_ = true;
  int jpegQuality_ = 90;
  mutable std::string error_;
};

// Encodes a picture as a colour JPEG block (not enciphered); false when it has no pixels.
bool EncodeJpeg(const OBitmap& picture, int quality, std::vector<std::uint8_t>& out);

}  // namespace tilebox
