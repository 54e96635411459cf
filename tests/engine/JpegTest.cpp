// Tests of the JPEG data source (4096-byte fills, fake end marker, empty input) and the two loaders.
#include <gtest/gtest.h>
#include <jerror.h>

#include <cstdio>
#include <vector>

#include "engine/Jpeg.h"
#include "support/ScratchFolder.h"
#include "tests/engine/ClipFixtures.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

using tilebox::testing::BlockPicture;
using tilebox::testing::PictureDistance;
using tilebox::testing::WriteBytes;

// A failed encoding marks the test as failed but still returns, because the ASSERT macros cannot
// be used in a function that returns a value. Callers then go on with whatever bytes are in the
// vector.
std::vector<std::uint8_t> EncodedBlocks(int w, int h, int quality = 95) {
  std::vector<std::uint8_t> jpeg;
  EXPECT_TRUE(tilebox::EncodeJpeg(*BlockPicture(w, h), quality, jpeg));
  return jpeg;
}

// Runs the source's fill method until it hands out the fake end marker; returns the sizes of
// the fills and the warnings counted. For an empty input, returns the error code instead.
struct FillLog {
  // One entry per fill, the fake marker included, so a complete run ends with the entry 2.
  std::vector<std::size_t> sizes;
  long warnings = 0;
  // Stays 0 unless the fatal error path in RunSource stores the library's message code here.
  int errorCode = 0;
  bool endMarker = false;
};

// Plays the part of the decompressor: init_source comes first, as libjpeg calls it before asking
// for data. Nothing is consumed between the fills, so each call must replace the buffer's contents
// for the logged sizes to add up to the input.
void FillUntilEnd(jpeg_decompress_struct& decoder, FillLog& log) {
  jpeg_source_mgr* src = decoder.src;
  (*src->init_source)(&decoder);
  // The bound keeps a source that never hands out the marker from looping forever; endMarker then
  // stays false. The 10000-byte input needs only four rounds.
  for (int i = 0; i < 10; ++i) {
    (*src->fill_input_buffer)(&decoder);
    log.sizes.push_back(src->bytes_in_buffer);
    // The size is tested first, so both bytes are read only when the buffer holds them. Real data
    // ending in a two-byte fill of FF D9 would look the same, so test inputs must not end that
    // way.
    if (src->bytes_in_buffer == 2 && src->next_input_byte[0] == 0xFF && src->next_input_byte[1] == JPEG_EOI) {
      log.endMarker = true;
      break;
    }
  }
}

// A non-null file selects the file source and data and length are ignored; otherwise the memory
// source is used, even with null data. The file stays open and belongs to the caller.
FillLog RunSource(std::FILE* file, const void* data, int length) {
  FillLog log;
  jpeg_decompress_struct decoder{};
  JpegErrorManager error{};
  // jpeg_std_error fills in the whole handler table, so the two replacements below must come after
  // it.
  decoder.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = JpegErrorExit;
  // Silences only the printing. The standard emit_message still counts warnings in num_warnings,
  // which the log reports.
  error.pub.output_message = [](j_common_ptr) {};
  // The return point must be set before jpeg_create_decompress, since every library call from
  // there on may end in a fatal error. Destroying the decoder here is valid even if its creation
  // failed early, because it was zeroed and libjpeg skips a null memory manager.
  if (setjmp(error.returnPoint) != 0) {
    log.errorCode = error.pub.msg_code;
    jpeg_destroy_decompress(&decoder);
    return log;
  }
  jpeg_create_decompress(&decoder);
  if (file != nullptr) {
    SetJpegFileSource(&decoder, file);
  } else {
    SetJpegMemorySource(&decoder, data, length);
  }
  FillUntilEnd(decoder, log);
  log.warnings = error.pub.num_warnings;
  jpeg_destroy_decompress(&decoder);
  return log;
}

TEST(JpegSourceTest, HandsOutBlocksIn4096BytePiecesThenAFakeEndMarker) {
  // 10000 = 4096 + 4096 + 1808, so the third fill is a partial one and the fourth finds the end of
  // the data. The value 0x5A cannot be mistaken for a marker.
  const std::vector<std::uint8_t> block(10000, 0x5A);
  tilebox::test::ScratchFolder folder;
  ASSERT_TRUE(WriteBytes("source.bin", block));
  std::FILE* file = std::fopen("source.bin", "rb");
  ASSERT_NE(file, nullptr);

  // The file is read in just one of the two passes, so it needs no rewinding.
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    const FillLog log = RunSource(fromFile ? file : nullptr, block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(log.errorCode, 0);
    EXPECT_EQ(log.sizes, (std::vector<std::size_t>{4096, 4096, 1808, 2}));
    EXPECT_TRUE(log.endMarker);
    EXPECT_EQ(log.warnings, 1);  // "Premature end of JPEG file"
  }
  std::fclose(file);
}

TEST(JpegSourceTest, EmptyInputIsFatalError42) {
  tilebox::test::ScratchFolder folder;
  ASSERT_TRUE(WriteBytes("empty.jpg", {}));
  std::FILE* file = std::fopen("empty.jpg", "rb");
  ASSERT_NE(file, nullptr);
  // Gives the memory source a valid pointer, so that the cases below with length 0 and -5 fail
  // because of the length and not because of a null pointer.
  const std::uint8_t byte = 0;
  EXPECT_EQ(RunSource(file, nullptr, 0).errorCode, JERR_INPUT_EMPTY);
  EXPECT_EQ(RunSource(nullptr, &byte, 0).errorCode, JERR_INPUT_EMPTY);
  EXPECT_EQ(RunSource(nullptr, nullptr, 0).errorCode, JERR_INPUT_EMPTY);
  EXPECT_EQ(RunSource(nullptr, &byte, -5).errorCode, JERR_INPUT_EMPTY);
  std::fclose(file);
  // The code is an enumerator whose number follows from its place in libjpeg's message list; this
  // pins the number for the library the tests are built with.
  EXPECT_EQ(JERR_INPUT_EMPTY, 42);

  // Starts without pixels and goes through all three failing loads, so the last check shows that
  // none of them left a picture behind.
  OBitmap b;
  EXPECT_FALSE(b.LoadJpegFromMemory(&byte, 0));
  EXPECT_FALSE(b.LoadJpegFile("empty.jpg"));
  EXPECT_FALSE(b.LoadJpegFile("no_such_picture.jpg"));
  EXPECT_FALSE(b.HasPixels());
}

TEST(JpegLoadTest, FileAndMemoryDecodeTheSamePictureInBlueGreenRedOrder) {
  const auto original = BlockPicture(80, 48);
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(tilebox::EncodeJpeg(*original, 100, jpeg));
  tilebox::test::ScratchFolder folder;
  ASSERT_TRUE(WriteBytes("Picture.jpg", jpeg));

  OBitmap fromMemory;
  OBitmap fromFile;
  ASSERT_TRUE(fromMemory.LoadJpegFromMemory(jpeg.data(), static_cast<int>(jpeg.size())));
  ASSERT_TRUE(fromFile.LoadJpegFile("picture.JPG"));  // through the file layer's letter-case fallback
  // Both loaders decode the same bytes and must agree exactly; the original is allowed a small
  // distance because JPEG is lossy.
  EXPECT_EQ(PictureDistance(fromMemory, fromFile), 0);
  EXPECT_LE(PictureDistance(fromMemory, *original), 3);
  // Channel order: a pure red block stays red (0xRRGGBB read from blue, green, red bytes).
  auto red = std::make_unique<OBitmap>(16, 16);
  red->fillColor = 0xFF0000;
  red->Fill();
  ASSERT_TRUE(tilebox::EncodeJpeg(*red, 100, jpeg));
  ASSERT_TRUE(fromMemory.LoadJpegFromMemory(jpeg.data(), static_cast<int>(jpeg.size())));
  // With red and blue swapped the pixel would be near 0x0000FF, far outside this tolerance.
  EXPECT_LE(tilebox::testing::ChannelDistance(fromMemory.GetPixel(8, 8), 0xFF0000), 2);
}

TEST(JpegLoadTest, DecodesInPlaceWhenTheSizeMatchesElseRecreatesInTheGivenSection) {
  const std::vector<std::uint8_t> jpeg = EncodedBlocks(64, 48);
  const int length = static_cast<int>(jpeg.size());

  // In place: the picture keeps its place in the shared section.
  auto* shared = new DibSection;
  // The width is 36 + 64, so the two pictures fill the section side by side and the second starts
  // at x 36.
  ASSERT_TRUE(shared->Create(100, 48));
  OBitmap left(36, 48, shared);
  OBitmap inPlace(64, 48, shared);
  // Kept to show that the same record is still in use after the load, which matching sizes alone
  // would not prove.
  OBitmapData* record = inPlace.data;
  ASSERT_TRUE(inPlace.LoadJpegFromMemory(jpeg.data(), length));
  EXPECT_EQ(inPlace.data, record);
  EXPECT_EQ(inPlace.data->section, shared);
  EXPECT_EQ(inPlace.data->sectionX, 36);
  EXPECT_LE(PictureDistance(inPlace, *BlockPicture(64, 48)), 3);

  // Another size: re-created at 64 x 48, in the section given or in one of its own.
  auto* given = new DibSection;
  ASSERT_TRUE(given->Create(64, 48));
  OBitmap small(32, 32);
  ASSERT_TRUE(small.LoadJpegFromMemory(jpeg.data(), length, given));
  EXPECT_EQ(small.Width(), 64);
  EXPECT_EQ(small.Height(), 48);
  EXPECT_EQ(small.data->section, given);
  OBitmap alone(32, 32);
  ASSERT_TRUE(alone.LoadJpegFromMemory(jpeg.data(), length));
  EXPECT_EQ(alone.Width(), 64);
  EXPECT_NE(alone.data->section, shared);
  // One user means that the new section is shared with no other picture.
  EXPECT_EQ(alone.data->section->users, 1);
}

TEST(JpegLoadTest, ATruncatedStreamStillDecodesEveryRow) {
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(tilebox::EncodeJpeg(*tilebox::testing::PatternPicture(64, 64), 95, jpeg));
  OBitmap whole;
  ASSERT_TRUE(whole.LoadJpegFromMemory(jpeg.data(), static_cast<int>(jpeg.size())));

  // Cut halfway through the picture data, which follows the start-of-scan marker.
  std::size_t scan = 0;
  while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  // Leaves at least 100 bytes between the marker and the cut. With the marker at 600 and 1400
  // bytes in all, for example, the stream is cut at 1000.
  ASSERT_LT(scan + 200, jpeg.size());
  OBitmap cut(64, 64);
  // A marker colour for pixels the decoder did not write. The picture already has the stream's 64
  // x 64 size, so it is decoded in place and a skipped row would still show this colour.
  cut.fillColor = 0x010203;
  cut.Fill();
  ASSERT_TRUE(cut.LoadJpegFromMemory(jpeg.data(), static_cast<int>((scan + jpeg.size()) / 2)));
  // The rows before the cut are the picture's; every row, also those after it, was written.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(cut.GetPixel(x, 0), whole.GetPixel(x, 0)) << x;
  for (int y = 0; y < 64; ++y) {
    // ASSERT stops at the first unwritten pixel instead of reporting up to 4096 of them.
    for (int x = 0; x < 64; ++x) ASSERT_NE(cut.GetPixel(x, y), 0x010203) << x << "," << y;
  }
}

TEST(JpegLoadTest, CorruptDataFailsWithoutCrashing) {
  std::vector<std::uint8_t> jpeg = EncodedBlocks(32, 32);
  // Dropping the first two bytes removes the start-of-image marker, while the rest of the stream
  // stays intact.
  std::vector<std::uint8_t> noMarker(jpeg.begin() + 2, jpeg.end());
  std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  OBitmap b;
  EXPECT_FALSE(b.LoadJpegFromMemory(noMarker.data(), static_cast<int>(noMarker.size())));
  EXPECT_FALSE(b.LoadJpegFromMemory(text.data(), static_cast<int>(text.size())));
  EXPECT_FALSE(b.LoadJpegFromMemory(jpeg.data(), 20));  // the header itself is cut off
  int w = 0;
  int h = 0;
  EXPECT_FALSE(tilebox::ReadJpegSize(text.data(), static_cast<int>(text.size()), w, h));
  ASSERT_TRUE(tilebox::ReadJpegSize(jpeg.data(), static_cast<int>(jpeg.size()), w, h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
}

}  // namespace
