// Tests of OClip: clip files through the writer and the loader, damaged files, frame actions, paths, copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clip.h"
#include "engine/Jpeg.h"
#include "engine/KeyedFile.h"
#include "support/ScratchFolder.h"
#include "tests/engine/ClipFixtures.h"
#include "tilebox/BuildConfig.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

namespace cf = tilebox::clipfile;
using tilebox::ClipFileWriter;
using tilebox::ClipFrame;
using tilebox::testing::BlockPicture;
using tilebox::testing::PatternPicture;
using tilebox::testing::PictureDistance;
using Bytes = std::vector<std::uint8_t>;

// A failed build is recorded with the writer's own error but doesn't stop the test. The caller
// then goes on with an empty vector, so a Load of the result fails too, and the writer's message
// is the first one to read.
Bytes Written(const ClipFileWriter& writer) {
  Bytes bytes = writer.Bytes();
  EXPECT_FALSE(bytes.empty()) << writer.Error();
  return bytes;
}

// Without a third argument the reason pointer is null, which is how the tests that don't look at
// the message call it.
bool Load(OClip& clip, const Bytes& bytes, std::string* reason = nullptr) {
  return clip.LoadFromMemory(bytes.data(), bytes.size(), reason);
}

// Stores the value with its lowest byte first. The cast to unsigned keeps the shifts well defined
// for negative values, so -1 becomes four bytes of 0xFF, and 33 << 16 | 8 becomes 08 00 21 00.
// Because of at(), an offset past the end throws instead of writing outside the vector.
void PutInt(Bytes& bytes, std::size_t offset, int value) {
  for (int i = 0; i < 4; ++i)
    bytes.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The reverse of PutInt, put together in an unsigned value so that the top byte may set the sign
// bit. The index is not checked here: four bytes must exist from the offset on.
int GetInt(const Bytes& bytes, std::size_t offset) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(bytes[offset + i]) << (8 * i);
  return static_cast<int>(u);
}

// A clip with `count` frames of 4 x 4 made in memory.
template <typename Clip = OClip>
std::unique_ptr<Clip> FramesClip(int count) {
  // The clip type is a parameter so that the animation tests can have a RecordingClip built by the
  // same code. The bitmaps are handed over to the clip, and no test deletes them itself.
  auto clip = std::make_unique<Clip>();
  for (int i = 0; i < count; ++i) clip->AddFrame(new OBitmap(4, 4));
  return clip;
}

// Records the notifications a clip receives.
class RecordingClip : public OClip {
 public:
  // The overrides only count or store, so a test can tell how often a notification came as well as
  // whether it came. Counters start at 0 for each new clip and are never reset.
  void OnDie() override { ++dies; }
  void OnFrameEvent(int p1, int p2) override { events.emplace_back(p1, p2); }
  void OnFrameChanged() override { ++frameChanges; }
  int dies = 0;
  int frameChanges = 0;
  std::vector<std::pair<int, int>> events;
};

// ---------------------------------------------------------------------------------------------
// Round trips through the writer and the loader

TEST(ClipFileTest, EveryImageTypeRoundTrips) {
  struct Case {
    int type;
    bool jpeg;
    bool mask;
  };
  // The two flags decide what is checked for a type: jpeg picks the picture and the allowed
  // difference, mask says whether the loaded frame must have a mask plane.
  const Case cases[] = {{3, false, false}, {0, false, false}, {7, false, false}, {4, false, true},
                        {5, false, true},  {6, false, true},  {10, true, false}, {26, true, true}};
  const int w = 48;
  const int h = 32;
  // One mask byte per pixel, row after row. The values wrap at 256, and since 48 * 7 = 336 leaves
  // 80, row 1 begins with 80 where row 0 begins with 0. A plane read with its rows shifted by one
  // would therefore not match.
  Bytes plane(static_cast<std::size_t>(w * h));
  for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint8_t>(i * 7);
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    // JPEG loses detail, so those types get a block picture and may differ by up to 3, while the
    // raw types must come back with a difference of 0. The type number doubles as the picture's
    // seed.
    const auto picture = c.jpeg ? BlockPicture(w, h, c.type) : PatternPicture(w, h, c.type);
    ClipFileWriter writer;
    // The plane is passed for unmasked types as well. The check on data->mask further down shows
    // that such a type drops it and loads with a null mask.
    ASSERT_EQ(writer.AddImage(*picture, c.type, plane.data()), 0) << writer.Error();
    // One frame: image 0, drawn at offset 1, 2, without a key colour. A loaded frame expresses the
    // missing key as -1.
    writer.AddSequence({{0, 1, 2, cf::kKeyNone}});
    OClip clip;
    std::string reason;
    ASSERT_TRUE(Load(clip, Written(writer), &reason)) << reason;
    ASSERT_EQ(clip.frameCount, 1);
    const OBitmap& frame = *clip.frames[0];
    EXPECT_LE(PictureDistance(frame, *picture), c.jpeg ? 3 : 0);
    EXPECT_EQ(frame.offsetX, 1);
    EXPECT_EQ(frame.offsetY, 2);
    EXPECT_EQ(frame.keyColor, -1);
    // After a load the first layer already points at the first frame object itself, not at a copy
    // of it.
    EXPECT_EQ(clip.layers[0], clip.frames[0]);
    EXPECT_EQ(frame.data->section, clip.section);
    ASSERT_EQ(frame.data->mask != nullptr, c.mask);
    if (c.mask) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(*frame.MaskAt(x, y), plane[static_cast<std::size_t>(y * w + x)]);
      }
    }
  }
}

TEST(ClipFileTest, MaskPlanesComeFromThePicturesOwnMaskOrAreOpaque) {
  auto masked = PatternPicture(8, 6);
  masked->CreateMask();
  for (int y = 0; y < 6; ++y) {
    // The largest value is 7 * 30 + 5 = 215, so nothing wraps and each pixel of the 8 x 6 mask has
    // a value of its own.
    for (int x = 0; x < 8; ++x) *masked->MaskAt(x, y) = static_cast<std::uint8_t>(x * 30 + y);
  }
  ClipFileWriter writer;
  // No plane is passed in either call. The first picture has a mask, which is stored; the second
  // has none, so its plane is filled with 0, the opaque value.
  writer.AddImage(*masked, cf::kTypeRawMasked);
  writer.AddImage(*PatternPicture(8, 6), cf::kTypeJpegMasked);
  OClip clip;
  ASSERT_TRUE(Load(clip, Written(writer)));
  ASSERT_EQ(clip.frameCount, 2);
  EXPECT_EQ(*clip.frames[0]->MaskAt(7, 5), 7 * 30 + 5);
  EXPECT_EQ(*clip.frames[0]->MaskAt(0, 0), 0);
  EXPECT_EQ(*clip.frames[1]->MaskAt(3, 2), 0);
}

TEST(ClipFileTest, WithoutSequencesEveryImageIsAFrameKeyedByItsTopLeftPixel) {
  ClipFileWriter writer;
  // The widths 10, 11 and 12 differ so that the running position in the section and the largest
  // width can be told apart from each other. The third argument gives each picture different
  // pixels.
  for (int i = 0; i < 3; ++i) writer.AddImage(*PatternPicture(10 + i, 8, 40 * i));
  const Bytes bytes = Written(writer);
  EXPECT_EQ(GetInt(bytes, 16), 0);               // S
  EXPECT_EQ(GetInt(bytes, 20), (33 << 16) | 8);  // the section: 10 + 11 + 12 wide, 8 tall
  OClip clip;
  ASSERT_TRUE(Load(clip, bytes));
  ASSERT_EQ(clip.frameCount, 3);
  EXPECT_EQ(clip.sequenceCount, 0);
  // The clip takes the size of its largest frame, 12, and not the 33 pixels of the section that
  // holds the three side by side.
  EXPECT_EQ(clip.width, 12);
  EXPECT_EQ(clip.height, 8);
  for (int i = 0; i < 3; ++i) {
    // With no frame record there is no key in the file, so each frame takes the colour of its own
    // first pixel, not that of frame 0.
    EXPECT_EQ(clip.frames[i]->keyColor, clip.frames[i]->GetPixel(0, 0));
    EXPECT_EQ(clip.frames[i]->data->section, clip.section);
    // Pictures stand side by side in file order: the second starts at 10, the third at 10 + 11 =
    // 21.
    EXPECT_EQ(clip.frames[i]->data->sectionX, i == 0 ? 0 : (i == 1 ? 10 : 21));
  }
  EXPECT_EQ(clip.section->users, 3 + 1);  // three pictures and the clip itself
  // Action 0 loops every 100 ms.
  for (int expected : {1, 2, 0, 1}) {
    // Each call is exactly one frame long. Three frames give 1, 2, then back to 0, and the fourth
    // call shows that the loop goes on after the wrap.
    clip.Animate(100);
    EXPECT_EQ(clip.currentFrame, expected);
    EXPECT_EQ(clip.layers[0], clip.frames[static_cast<std::size_t>(expected)]);
  }
}

TEST(ClipFileTest, OneSequenceFillsTheClipAndFramesShareTheirImage) {
  ClipFileWriter writer;
  for (int i = 0; i < 3; ++i) writer.AddImage(*PatternPicture(6, 5, i));
  // The fields of a frame are image index, x and y offset, key colour, action and the two action
  // parameters. Image 2 is used twice with different values, and image 1 not at all.
  writer.AddSequence(
      {{2, 5, 6, 0x010203, 1}, {2, -1, -2, cf::kKeyNone, 3, 0, -1}, {0, 0, 0, cf::kKeyTopLeft, 5, 7, 8}});
  OClip clip;
  ASSERT_TRUE(Load(clip, Written(writer)));
  ASSERT_EQ(clip.frameCount, 3);
  // A single sequence makes no child clip; its frames belong to the clip itself. Children appear
  // from two sequences on, as the next test shows.
  EXPECT_TRUE(clip.sequences.empty());
  const OBitmap& first = *clip.frames[0];
  const OBitmap& second = *clip.frames[1];
  EXPECT_EQ(first.data, second.data);  // the second use shares the first's pixels
  // The count holds the users beyond the first, so two frames on one image give 1, not 2.
  EXPECT_EQ(first.data->shareCount, 1);
  EXPECT_EQ(PictureDistance(first, *PatternPicture(6, 5, 2)), 0);
  // Offsets, key and action belong to the frame, not to the shared pixels, which is why two frames
  // on the same image can differ in them.
  EXPECT_EQ(std::make_pair(first.offsetX, first.offsetY), std::make_pair(5, 6));
  EXPECT_EQ(std::make_pair(second.offsetX, second.offsetY), std::make_pair(-1, -2));
  EXPECT_EQ(first.keyColor, 0x010203);
  EXPECT_EQ(second.keyColor, -1);
  EXPECT_EQ(clip.frames[2]->keyColor, clip.frames[2]->GetPixel(0, 0));
  EXPECT_EQ(std::vector<int>({first.action, second.action, clip.frames[2]->action}),
            std::vector<int>({1, 3, 5}));
  EXPECT_EQ(second.actionParam2, -1);
  EXPECT_EQ(clip.frames[2]->actionParam1, 7);
  EXPECT_EQ(clip.frames[2]->actionParam2, 8);
  // Image 1 went unused and was deleted: two records and the clip use the section.
  EXPECT_EQ(clip.section->users, 2 + 1);
}

TEST(ClipFileTest, SeveralSequencesBecomeChildSequences) {
  ClipFileWriter writer;
  writer.AddImage(*PatternPicture(8, 8, 1));
  writer.AddImage(*PatternPicture(12, 4, 2));
  writer.AddImage(*PatternPicture(5, 10, 3));
  writer.AddSequence({{0}});
  // The second sequence reuses image 0, which the first sequence also shows, so sharing across
  // sequences is covered as well as sharing within one.
  writer.AddSequence({{1}, {0, 3, 3}});
  writer.AddSequence({{2, 0, 0, cf::kKeyNone, 4, 0, 1000}});
  OClip clip;
  ASSERT_TRUE(Load(clip, Written(writer)));
  // With children, the clip keeps no frames of its own; what it shows comes from the current
  // sequence.
  EXPECT_TRUE(clip.frames.empty());
  ASSERT_EQ(clip.sequenceCount, 3);
  ASSERT_EQ(clip.sequences.size(), 3u);
  // Width and height are maxima taken separately: 12 comes from the 12 x 4 image and 10 from the 5
  // x 10 one, so no single image has the size of the clip.
  EXPECT_EQ(clip.width, 12);
  EXPECT_EQ(clip.height, 10);
  for (OClip* sequence : clip.sequences) {
    EXPECT_EQ(sequence->parentClip, &clip);
    // The children point at the parent's section instead of each having one, so the pixels of an
    // image are stored once for the whole clip.
    EXPECT_EQ(sequence->section, clip.section);
  }
  EXPECT_EQ(clip.sequences[1]->frameCount, 2);
  EXPECT_EQ(clip.sequences[1]->frames[1]->data, clip.sequences[0]->frames[0]->data);
  EXPECT_EQ(clip.sequences[2]->frames[0]->action, 4);
  EXPECT_EQ(clip.sequences[2]->frames[0]->actionParam2, 1000);
  // The frame comes first, then the sequence. Once switched, the parent's frameCount, currentFrame
  // and first layer describe the chosen sequence, hence a count of 2 here.
  clip.SetFrame(1, 1);
  EXPECT_EQ(clip.currentSequence, 1);
  EXPECT_EQ(clip.frameCount, 2);
  EXPECT_EQ(clip.currentFrame, 1);
  EXPECT_EQ(clip.layers[0], clip.sequences[1]->frames[1]);
}

TEST(ClipFileTest, KeyColourRulesOfFrameRecords) {
  const auto picture = PatternPicture(4, 4, 9);
  const int topLeft = picture->GetPixel(0, 0);
  // Left is the key in the record, right the key of the loaded frame. Values from 0 to 0xFFFFFF
  // are colours and stay as they are, so 0 means black and not "no key". Values above that range
  // take the top-left pixel, and the negative ones -2 and -100 give -1, no key.
  const std::pair<int, int> cases[] = {{cf::kKeyTopLeft, topLeft},
                                       {0x1000000, topLeft},
                                       {0x7FFFFFFF, topLeft},
                                       {-2, -1},
                                       {-100, -1},
                                       {0x123456, 0x123456},
                                       {0, 0},
                                       {0xFFFFFF, 0xFFFFFF}};
  ClipFileWriter writer;
  writer.AddImage(*picture);
  std::vector<ClipFrame> frames;
  // All the records use image 0, so the key is the one thing that differs between the frames, and
  // frame i answers for case i.
  for (const auto& c : cases) frames.push_back({0, 0, 0, c.first});
  writer.AddSequence(frames);
  OClip clip;
  ASSERT_TRUE(Load(clip, Written(writer)));
  ASSERT_EQ(clip.frameCount, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(clip.frames[i]->keyColor, cases[i].second) << "record key " << cases[i].first;
  }
}

TEST(ClipFileTest, WithoutSharedSectionEveryImageHasItsOwn) {
  ClipFileWriter writer;
  writer.SetSharedSection(false);
  writer.AddImage(*PatternPicture(6, 6));
  writer.AddImage(*BlockPicture(16, 16), cf::kTypeJpeg);
  const Bytes bytes = Written(writer);
  // A 0 in the section field tells the loader that the images have no common section.
  EXPECT_EQ(GetInt(bytes, 20), 0);
  OClip clip;
  ASSERT_TRUE(Load(clip, bytes));
  EXPECT_EQ(clip.section, nullptr);
  ASSERT_EQ(clip.frameCount, 2);
  EXPECT_NE(clip.frames[0]->data->section, clip.frames[1]->data->section);
  // The one user is the picture. The clip isn't counted because it has no section of its own here.
  EXPECT_EQ(clip.frames[1]->data->section->users, 1);
}

TEST(ClipFileTest, LoadReadsThroughTheFileLayer) {
  ClipFileWriter writer;
  writer.AddImage(*PatternPicture(5, 5));
  tilebox::test::ScratchFolder folder;
  // Write puts the bytes on disk, so the load that follows goes by file name instead of through
  // LoadFromMemory like the other tests.
  ASSERT_TRUE(writer.Write("load.clp"));
  OClip clip;
  ASSERT_TRUE(clip.Load("\\LOAD.clp"));  // through the file layer: separators and letter case
  EXPECT_EQ(clip.frameCount, 1);
  // A failed load empties the clip: the frame from the good load above is gone afterwards, so a
  // caller can't go on showing the old picture.
  EXPECT_FALSE(clip.Load("no_such_file.clp"));
  EXPECT_EQ(clip.frameCount, 0);
  EXPECT_TRUE(clip.frames.empty());
  // A null name counts as an ordinary failure and returns false.
  EXPECT_FALSE(clip.Load(nullptr));
}

TEST(ClipWriterTest, RefusesWhatCannotBeStoredOrLoaded) {
  ClipFileWriter empty;
  OBitmap none;
  // A refused picture gives -1 where an accepted one gives its index, and Bytes() then returns
  // nothing and leaves a message in Error().
  EXPECT_EQ(empty.AddImage(none), -1);
  EXPECT_TRUE(empty.Bytes().empty());
  EXPECT_FALSE(empty.Error().empty());

  ClipFileWriter index;
  index.AddImage(*PatternPicture(4, 4));
  // The clip has one image, so 0 is the only index that exists. The message has to name the wrong
  // index, not just report a failure.
  index.AddSequence({{1}});
  EXPECT_TRUE(index.Bytes().empty());
  EXPECT_NE(index.Error().find("image index 1"), std::string::npos) << index.Error();

  // Five pictures of 4000 pixels side by side are wider than one section can be.
  ClipFileWriter wide;
  // Each picture is accepted by itself and gets the next index. What goes wrong is the sum, 5 *
  // 4000 = 20000 pixels in width, and that shows when the file is put together.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(wide.AddImage(*PatternPicture(4000, 1)), i);
  EXPECT_TRUE(wide.Bytes().empty());
  EXPECT_NE(wide.Error().find("does not load"), std::string::npos) << wide.Error();
  ClipFileWriter apart;
  // The same five pictures pass once each has a section of its own, which shows that the refusal
  // above came from the common width.
  apart.SetSharedSection(false);
  for (int i = 0; i < 5; ++i) apart.AddImage(*PatternPicture(4000, 1));
  EXPECT_FALSE(apart.Bytes().empty()) << apart.Error();
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct Damage {
  // The name appears in the failure message to tell which entry went wrong. The function changes
  // the bytes in place and may also shorten them.
  const char* name;
  std::function<void(Bytes&)> apply;
};

// The undamaged bytes must load first; otherwise each damaged version would fail for that reason
// and prove nothing. The ASSERT leaves this helper but not the test that called it.
void ExpectEveryDamageFails(const Bytes& good, const std::vector<Damage>& damages) {
  OClip check;
  ASSERT_TRUE(Load(check, good));
  for (const Damage& d : damages) {
    // Each entry starts from a new copy and loads into a new clip, so damages don't add up and no
    // state is carried over.
    Bytes bytes = good;
    d.apply(bytes);
    OClip clip;
    std::string reason;
    EXPECT_FALSE(Load(clip, bytes, &reason)) << d.name;
    EXPECT_FALSE(reason.empty()) << d.name;
    // The reason has to be a single line of text.
    EXPECT_EQ(reason.find('\n'), std::string::npos) << d.name;
  }
}

// One raw 4 x 4 image (record at 28, pixels at 40), one sequence of one frame (count at 88,
// frame record at 92, its image index at 100).
Bytes RawFile() {
  // The size adds up to 28 for the header, 12 for the image record, 4 * 4 * 3 = 48 for the pixels,
  // 4 for the frame count and 28 for the frame record, 120 in all.
  ClipFileWriter writer;
  writer.AddImage(*PatternPicture(4, 4));
  writer.AddSequence({{0}});
  return writer.Bytes();
}

TEST(ClipFileTest, DamagedCountsSizesAndIndexesFailTheLoad) {
  const Bytes good = RawFile();
  // The offsets in the table below are plain numbers that hold for this layout only. If the format
  // changes, this stops the test before the entries damage the wrong fields.
  ASSERT_EQ(good.size(), 120u);
  // Both helpers return a function that runs later, inside ExpectEveryDamageFails, so offset,
  // value and size are captured by copy; references to them would be dead by then.
  auto set = [](std::size_t offset, int value) { return [=](Bytes& b) { PutInt(b, offset, value); }; };
  auto cut = [](std::size_t size) { return [=](Bytes& b) { b.resize(size); }; };
  // The section field has the width in its upper 16 bits and the height in the lower. The image is
  // 4 x 4, so 3 << 16 | 4 is one column short and 5 << 16 | 4 one too many: the size must fit
  // exactly, not just suffice. Cuts stop one byte short of a boundary, such as 27 of 28 header
  // bytes or 119 of 120 in total.
  ExpectEveryDamageFails(good, {
                                   {"empty file", cut(0)},
                                   {"short header", cut(27)},
                                   {"wrong magic", [](Bytes& b) { b[0] = 'Z'; }},
                                   {"1001 images", set(12, 1001)},
                                   {"negative image count", set(12, -1)},
                                   {"image count beyond the file", set(12, 2)},
                                   {"negative sequence count", set(16, -1)},
                                   {"sequence count beyond the file", set(16, 1000000)},
                                   {"section too narrow", set(20, 3 << 16 | 4)},
                                   {"section too wide", set(20, 5 << 16 | 4)},
                                   {"section too low", set(20, 4 << 16 | 3)},
                                   {"section too tall", set(20, 4 << 16 | 5)},
                                   {"section of 65535 x 65535", set(20, -1)},
                                   {"negative width", set(28, -4)},
                                   {"zero width", set(28, 0)},
                                   {"zero height", set(32, 0)},
                                   {"width above 4096", set(28, 4097)},
                                   {"huge height", set(32, 0x40000000)},
                                   {"pixels cut off", cut(28 + 12 + 47)},
                                   {"mask plane missing",
                                    [&](Bytes& b) {
                                      // Type 5 has a mask plane after its pixels. The pixels end
                                      // at 40 + 48 = 88, so a file cut there has none of the 16
                                      // mask bytes the record now calls for.
                                      PutInt(b, 36, 5);
                                      b.resize(88);
                                    }},
                                   {"sequence count missing", cut(88)},
                                   {"negative frame count", set(88, -1)},
                                   {"frame count beyond the file", set(88, 2)},
                                   {"huge frame count", set(88, 0x7FFFFFFF)},
                                   {"frame record cut off", cut(119)},
                                   {"image index N", set(100, 1)},
                                   {"negative image index", set(100, -1)},
                               });
  // A count of more than 1000 images leaves the clip empty.
  Bytes tooMany = good;
  PutInt(tooMany, 12, 1001);
  OClip clip;
  // The clip gets a frame before the load, since an empty clip would look the same whether or not
  // the failed load cleared it.
  clip.AddFrame(new OBitmap(2, 2));
  EXPECT_FALSE(Load(clip, tooMany));
  EXPECT_TRUE(clip.frames.empty());
  EXPECT_EQ(clip.frameCount, 0);
}

// One JPEG 16 x 16 image: plain length at 40, stored length at 44, block from 48.
TEST(ClipFileTest, DamagedJpegBlocksFailTheLoad) {
  ClipFileWriter writer;
  writer.AddImage(*BlockPicture(16, 16), cf::kTypeJpeg);
  writer.AddSequence({{0}});
  const Bytes good = Written(writer);
  const int plain = GetInt(good, 40);
  const int stored = GetInt(good, 44);
  // The cipher works on blocks of 8 bytes, so the stored length is a multiple of 8, and the plain
  // length may be smaller by the padding.
  ASSERT_EQ(stored % 8, 0);
  // The record takes 12 bytes and the two lengths 8 more, so the block begins at 28 + 20 = 48.
  // After it come the frame count and one frame record.
  ASSERT_EQ(good.size(), 48u + static_cast<std::size_t>(stored) + 4 + 28);
  auto set = [](std::size_t offset, int value) { return [=](Bytes& b) { PutInt(b, offset, value); }; };
  ExpectEveryDamageFails(good,
                         {
                             {"stored length beyond the file", set(44, stored + 64)},
                             {"negative stored length", set(44, -8)},
                             {"stored length below one block", set(44, 4)},
                             {"plain length 0", set(40, 0)},
                             {"plain length above the stored length", set(40, stored + 1)},
                             {"plain length other than the deciphered one", set(40, plain - 1)},
                             {"block enciphered under another key",
                              [&](Bytes& b) { b[48 + static_cast<std::size_t>(stored) - 1] ^= 0x55; }},
                             {"header scrambled", [](Bytes& b) { b[48] ^= 0xFF; }},
                             // The picture decodes at 16 x 16 but its record says 16 x 8: it is not decoded
                             // at all, so no picture of another size lands in (or beside) the shared section.
                             {"record smaller than the picture",
                              [](Bytes& b) {
                                // The section is changed along with the record. Left at 16 x 16 it
                                // would no longer match the images, and the load would fail on
                                // that check instead of on the size of the JPEG.
                                PutInt(b, 32, 8);
                                PutInt(b, 20, 16 << 16 | 8);
                              }},
                             {"record larger than the picture",
                              [](Bytes& b) {
                                // Again both fields agree, at 32 x 16, so the disagreement left is
                                // the one between the record and the picture inside the block.
                                PutInt(b, 28, 32);
                                PutInt(b, 20, 32 << 16 | 16);
                              }},
                         });
}

// JPEG pictures are small in the file: a clip of many large ones would take gigabytes once
// decoded. The pixels of all images count against one bound, checked before any picture decodes.
TEST(ClipFileTest, ImagesPastThePixelBoundAreRefusedBeforeDecoding) {
  const auto flat = std::make_unique<OBitmap>(cf::kMaxImageSide, cf::kMaxImageSide);
  ClipFileWriter one;
  // With separate sections the size of a common section plays no part, and the pixels of the
  // images are what is measured.
  one.SetSharedSection(false);
  one.AddImage(*flat, cf::kTypeJpeg);
  const Bytes single = Written(one);  // one picture of the largest side: within the bound
  cf::Layout layout;
  std::string reason;
  // Parse reads the layout alone, which is enough to show that one such picture is accepted,
  // without decoding it.
  ASSERT_TRUE(cf::Parse(single.data(), single.size(), layout, reason)) << reason;

  // The same picture twice: its record and block repeated after the header.
  Bytes two = single;
  // The file has no sequences, so it ends with its image and a second one can simply be appended.
  // The source range is in the other vector and stays valid when this one grows. The image count
  // at 12 has to follow, or the added bytes would not be read as an image.
  two.insert(two.end(), single.begin() + cf::kHeaderSize, single.end());
  PutInt(two, 12, 2);
  OClip clip;
  EXPECT_FALSE(Load(clip, two, &reason));
  EXPECT_NE(reason.find("pixels"), std::string::npos) << reason;
  EXPECT_TRUE(clip.frames.empty());

  // Images small in themselves whose shared section would pass the bound.
  ClipFileWriter narrow;
  // The writer loads what it builds, so it would refuse this file with a common section. It is
  // built without one, and the section field is put in afterwards.
  narrow.SetSharedSection(false);
  narrow.AddImage(*PatternPicture(cf::kMaxImageSide, 1));
  narrow.AddImage(*PatternPicture(1, cf::kMaxImageSide));
  Bytes sectioned = Written(narrow);
  // This is the right size for the two images side by side: their widths add up to the largest
  // side plus 1, and the height is the largest side. The images together have just twice the
  // largest side in pixels, while the section would have more than a full square picture.
  PutInt(sectioned, 20, (cf::kMaxImageSide + 1) << 16 | cf::kMaxImageSide);
  EXPECT_FALSE(Load(clip, sectioned, &reason));
  EXPECT_NE(reason.find("shared section"), std::string::npos) << reason;
  EXPECT_EQ(clip.section, nullptr);
}

TEST(ClipFileTest, AJpegOfAnotherSizeWithAMaskLeavesTheSectionCountRight) {
  // Two masked JPEG images in one section; the second one's record claims a larger size than
  // its picture. The load fails before any picture lands outside the shared section.
  ClipFileWriter writer;
  writer.AddImage(*BlockPicture(16, 16), cf::kTypeJpegMasked);
  writer.AddImage(*BlockPicture(16, 16, 3), cf::kTypeJpegMasked);
  Bytes bytes = Written(writer);
  // The offset of the second image record: the 28-byte header, 20 bytes of record and lengths, the
  // enciphered block, whose length stands at 44, and the first image's mask of 256 bytes, which
  // follows the block.
  const std::size_t second = 28 + 20 + static_cast<std::size_t>(GetInt(bytes, 44)) + 16 * 16;
  // Confirms that the computed offset lands on the second record's width before it is overwritten.
  ASSERT_EQ(GetInt(bytes, second), 16);
  PutInt(bytes, second, 24);
  PutInt(bytes, second + 4, 24);
  // The section grows to match the false record, 16 + 24 = 40 wide and 24 tall, so that its size
  // is not what the load objects to.
  PutInt(bytes, 20, 40 << 16 | 24);
  OClip clip;
  std::string reason;
  EXPECT_FALSE(Load(clip, bytes, &reason));
  EXPECT_NE(reason.find("image 1"), std::string::npos) << reason;
  EXPECT_EQ(clip.section, nullptr);  // refused before any section or picture was made
  EXPECT_TRUE(clip.frames.empty());
}

// A 16 x 16 JPEG of four components: its header reads, but it cannot be decoded into colour.
Bytes CmykJpeg() {
  // The error manager has to be in place before jpeg_create_compress, because the library reports
  // through it from that call on.
  jpeg_compress_struct encoder{};
  jpeg_error_mgr error{};
  encoder.err = jpeg_std_error(&error);
  jpeg_create_compress(&encoder);
  // With a null pointer and size 0, jpeg_mem_dest allocates the output buffer itself and enlarges
  // it as needed. The buffer then belongs to the caller.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &out, &size);
  // The colour space must be set before jpeg_set_defaults, which derives the colour space of the
  // file from it.
  encoder.image_width = encoder.image_height = 16;
  encoder.input_components = 4;
  encoder.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&encoder);
  jpeg_start_compress(&encoder, TRUE);
  // One row of 16 pixels with four samples each. The same row is written 16 times, which makes a
  // picture of a single colour.
  std::vector<JSAMPLE> row(16 * 4, 100);
  JSAMPROW rows[1] = {row.data()};
  while (encoder.next_scanline < 16) jpeg_write_scanlines(&encoder, rows, 1);
  // Finishing flushes the last bytes and sets the final pointer and size, so out must not be read
  // earlier. Destroying the encoder doesn't free the buffer; that is done with free once the bytes
  // are copied.
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  Bytes jpeg(out, out + size);
  std::free(out);
  return jpeg;
}

TEST(ClipFileTest, APictureThatFailsToDecodeLeavesOnlyTheClipInItsSection) {
  const Bytes jpeg = CmykJpeg();
  // Enciphering pads to whole blocks, so the result can be longer than the JPEG by up to 8 bytes.
  // The vector is then cut to the length the call returns.
  Bytes stored(jpeg.size() + 8);
  stored.resize(static_cast<std::size_t>(DesEncryptBuffer(0, jpeg.data(), static_cast<int>(jpeg.size()),
                                                          stored.data(), static_cast<int>(stored.size()),
                                                          tilebox::config::kKeyPicture, 8)));
  // The file is put together field by field because its second picture is a ready-made JPEG and
  // not an OBitmap the writer could encode.
  Bytes file(cf::kMagic, cf::kMagic + cf::kMagicSize);
  auto put = [&](int v) {
    file.resize(file.size() + 4);
    PutInt(file, file.size() - 4, v);
  };
  // Two images, no sequences, a section of 4 + 16 = 20 by 16, a last header field of 0, then the
  // record of the first image: 4 x 4, raw.
  for (int v : {2, 0, 20 << 16 | 16, 0, 4, 4, cf::kTypeRaw}) put(v);
  file.insert(file.end(), 4 * 4 * 3, 0x80);
  // Sizes and lengths are truthful, so the file passes the checks on its layout and the load gets
  // as far as decoding the second picture.
  for (int v : {16, 16, cf::kTypeJpeg, static_cast<int>(jpeg.size()), static_cast<int>(stored.size())})
    put(v);
  file.insert(file.end(), stored.begin(), stored.end());

  OClip clip;
  std::string reason;
  EXPECT_FALSE(Load(clip, file, &reason));
  EXPECT_NE(reason.find("image 1: JPEG picture does not decode"), std::string::npos) << reason;
  EXPECT_TRUE(clip.frames.empty());
  // Unlike a file refused for its layout, this one fails after the section was made, so the clip
  // still has it. The picture that had been placed in it must have given up its use.
  ASSERT_NE(clip.section, nullptr);
  EXPECT_EQ(clip.section->users, 1);  // the raw image made before it is gone again
}

// ---------------------------------------------------------------------------------------------
// Sections across loads and copies

Bytes SharedFile(int seed, bool shared = true) {
  // No sequence is added, so each image becomes a frame: 6 x 4 with the given seed and 5 x 4 with
  // the next one. Tests use other seeds to tell two such files apart.
  ClipFileWriter writer;
  writer.SetSharedSection(shared);
  writer.AddImage(*PatternPicture(6, 4, seed));
  writer.AddImage(*PatternPicture(5, 4, seed + 1));
  return writer.Bytes();
}

TEST(ClipSectionTest, LoadingAgainLeavesTheOldSectionToTheCopiesThatUseIt) {
  for (bool nextShared : {true, false}) {
    SCOPED_TRACE(nextShared ? "next file with a section" : "next file without");
    OClip clip;
    ASSERT_TRUE(Load(clip, SharedFile(1)));
    // A bare pointer that doesn't count as a user. It can still be followed after the second load
    // because the copy's frames keep the section in existence.
    DibSection* first = clip.section;
    ASSERT_NE(first, nullptr);
    auto copy = std::make_unique<OClip>(&clip);
    ASSERT_EQ(copy->frameCount, 2);

    ASSERT_TRUE(Load(clip, SharedFile(7, nextShared)));
    EXPECT_NE(clip.section, first);
    EXPECT_EQ(clip.section != nullptr, nextShared);
    // The copy's frames still live in the first section, which only they use now.
    EXPECT_EQ(copy->frames[0]->data->section, first);
    // One use for each of the copy's two pictures. The reloaded clip has given up its own use, and
    // the copy as a clip adds none.
    EXPECT_EQ(first->users, 2);
    // The pixels are those of seed 1, not of the file with seed 7, so the second load wrote
    // nothing into the old section.
    EXPECT_EQ(PictureDistance(*copy->frames[0], *PatternPicture(6, 4, 1)), 0);
    EXPECT_EQ(PictureDistance(*copy->frames[1], *PatternPicture(5, 4, 2)), 0);
    copy.reset();  // the last users go, and the section with them
  }
}

// A picture hidden for long lets go of its pixels and, loaded again from its file's bytes, stands
// where it stood with the same pictures; a clip whose section serves anything besides its own
// frames keeps its pixels.
TEST(ClipSectionTest, AHiddenPictureLetsGoOfItsPixelsAndComesBackAsItWas) {
  const Bytes file = SharedFile(1);
  OClip clip;
  ASSERT_TRUE(Load(clip, file));
  // Position, depth, visibility and the record of the last drawing get values different from those
  // of a new clip, so that a reload which reset them would be noticed.
  clip.x = 12;
  clip.y = 7;
  clip.z = 800;
  clip.visible = false;
  clip.drawnVisible = true;
  clip.drawnX = 12;
  clip.drawnWidth = 6;
  ASSERT_TRUE(clip.DropPixels());
  EXPECT_FALSE(clip.HasPixels());
  EXPECT_EQ(clip.frameCount, 2) << "the frames stay, without pixels";
  EXPECT_EQ(clip.width, 6);
  EXPECT_FALSE(clip.DropPixels()) << "nothing left to let go of";

  // The same bytes are given again. The clip has to be supplied with them from outside, and the
  // reload fills in the pixels without starting the clip anew.
  ASSERT_TRUE(clip.ReloadFromMemory(file.data(), file.size()));
  EXPECT_TRUE(clip.HasPixels());
  EXPECT_EQ(PictureDistance(*clip.frames[0], *PatternPicture(6, 4, 1)), 0);
  EXPECT_EQ(PictureDistance(*clip.frames[1], *PatternPicture(5, 4, 2)), 0);
  EXPECT_EQ(clip.layers[0], clip.frames[0]);
  EXPECT_EQ(clip.x, 12);
  EXPECT_EQ(clip.y, 7);
  EXPECT_EQ(clip.z, 800);
  EXPECT_FALSE(clip.visible);
  EXPECT_TRUE(clip.drawnVisible) << "the record of what was drawn stays, so that it is wiped where it was";
  EXPECT_EQ(clip.drawnX, 12);
  EXPECT_EQ(clip.drawnWidth, 6);

  OClip shared;
  ASSERT_TRUE(Load(shared, file));
  // The copy has to stay alive during the call, because its use of the section is what makes
  // DropPixels refuse.
  const OClip copy(&shared);
  EXPECT_FALSE(shared.DropPixels()) << "a copy shares the pixels";
  EXPECT_EQ(PictureDistance(*copy.frames[0], *PatternPicture(6, 4, 1)), 0);

  ClipFileWriter sequenced;
  sequenced.AddImage(*PatternPicture(4, 4, 3));
  sequenced.AddImage(*PatternPicture(4, 4, 4));
  // Two sequences turn the clip into a parent with children. DropPixels refuses this form and
  // leaves the pixels in place.
  sequenced.AddSequence({ClipFrame{0}});
  sequenced.AddSequence({ClipFrame{1}});
  OClip withSequences;
  ASSERT_TRUE(Load(withSequences, Written(sequenced)));
  EXPECT_FALSE(withSequences.DropPixels()) << "sequences";
  EXPECT_TRUE(withSequences.HasPixels());
  EXPECT_FALSE(FramesClip(2)->DropPixels()) << "pictures made in memory have no file to come back from";
}

TEST(ClipSectionTest, ASectionGivenAtConstructionIsNeverDeletedByLoad) {
  auto* given = new DibSection;
  ASSERT_TRUE(given->Create(20, 4));
  // The neighbour takes 10 of the 20 columns and is a second user next to the clip. Its marked
  // pixel will show whether the section survived with its contents.
  auto neighbour = std::make_unique<OBitmap>(10, 4, given);
  neighbour->SetPixel(3, 3, 0x123456);
  {
    OClip clip(given);
    // Both kinds of file are tried in turn: without a common section the clip ends up with none,
    // and with one it gets a new section instead of filling the one it was given.
    ASSERT_TRUE(Load(clip, SharedFile(2, false)));
    EXPECT_EQ(clip.section, nullptr);
    ASSERT_TRUE(Load(clip, SharedFile(3, true)));
    EXPECT_NE(clip.section, given);
  }
  // The block above has ended the clip's life, so the neighbour is the one user left. Reading its
  // pixel shows that the memory is still there.
  EXPECT_EQ(given->users, 1);
  EXPECT_EQ(neighbour->GetPixel(3, 3), 0x123456);
}

TEST(ClipSectionTest, AFailedLoadAfterAGoodOneKeepsNothingDangling) {
  OClip clip;
  ASSERT_TRUE(Load(clip, SharedFile(4)));
  Bytes bad = SharedFile(5);
  PutInt(bad, 12, 1001);
  EXPECT_FALSE(Load(clip, bad));
  EXPECT_TRUE(clip.frames.empty());
  // A file whose section is made but whose frames all go unused.
  ClipFileWriter writer;
  writer.AddImage(*PatternPicture(3, 3));
  writer.AddSequence({});
  // The same clip loads again after a failure, so a refused file leaves it usable. A sequence with
  // no frames is valid and gives a clip that has a section but nothing to show.
  ASSERT_TRUE(Load(clip, Written(writer)));
  ASSERT_NE(clip.section, nullptr);
  EXPECT_EQ(clip.section->users, 1);  // the clip alone keeps it
}

// ---------------------------------------------------------------------------------------------
// The frame-action machine

TEST(ClipAnimateTest, TimingLifeAndBounds) {
  auto clip = FramesClip<RecordingClip>(3);
  clip->Animate(250);  // one step however long the tick; the surplus is dropped
  // A frame lasts 100 ms by default. The 250 ms would be enough for two steps, yet the clip takes
  // one and starts counting from 0 again.
  EXPECT_EQ(clip->currentFrame, 1);
  EXPECT_EQ(clip->frameTime, 0);
  clip->Animate(60);
  EXPECT_EQ(clip->currentFrame, 1);
  EXPECT_EQ(clip->frameTime, 60);
  // 60 + 40 reaches 100 exactly, and that is already enough for the step.
  clip->Animate(40);
  EXPECT_EQ(clip->currentFrame, 2);

  clip->life = 150;
  clip->Animate(100);
  EXPECT_EQ(clip->life, 50);
  // Life stops at 0 and doesn't go to -50. An untouched clip has -1, which means no limit, so a
  // negative rest would be mistaken for an endless life.
  clip->Animate(100);
  EXPECT_EQ(clip->life, 0);
  EXPECT_EQ(clip->dies, 0);  // the screen removes it; running out of life calls nothing here

  auto bounded = FramesClip<RecordingClip>(1);
  bounded->bounded = true;
  bounded->boundLeft = bounded->boundTop = 0;
  bounded->boundRight = bounded->boundBottom = 100;
  bounded->x = 96;  // right edge 100: inside
  bounded->Animate(10);
  EXPECT_EQ(bounded->life, -1);
  // The frame is 4 wide, so its right edge is now at 100.5. Crossing the bound by half a pixel
  // ends the life, and here, unlike when time runs out, OnDie is called.
  bounded->x = 96.5;
  bounded->Animate(10);
  EXPECT_EQ(bounded->life, 0);
  EXPECT_EQ(bounded->dies, 1);
}

TEST(ClipAnimateTest, FrameActionsOfAClipWithFrames) {
  struct Case {
    const char* name;
    int action, p1, p2;
    bool stoppedBefore;
    int frameAfter;
    bool stoppedAfter;
  };
  // Each case starts on frame 1 of four and runs one full frame time. A stopped clip ignores Next
  // and GoTo, but GoToAndStop still moves it. A target outside the clip, such as 9, becomes frame
  // 0. Event reports and then moves on like Next, while an unknown code does neither.
  const Case cases[] = {
      {"Next", 0, 0, 0, false, 2, false},         {"Next while stopped", 0, 0, 0, true, 1, true},
      {"Stop", 1, 0, 0, false, 1, true},          {"GoTo", 3, 3, 0, false, 3, false},
      {"GoTo -1", 3, 0, -1, false, 0, false},     {"GoTo while stopped", 3, 3, 0, true, 1, true},
      {"GoTo outside", 3, 9, 0, false, 0, false}, {"GoToAndStop", 4, 3, 1000, true, 3, true},
      {"GoToAndStop 0", 4, 0, 5, false, 0, true}, {"Event", 5, 7, 8, false, 2, false},
      {"unknown code", 9, 0, 0, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = FramesClip<RecordingClip>(4);
    clip->SetFrame(1, -1);
    // The last two arguments say which frame gets the action: frame 1, with -1 because the clip
    // has no sequences to choose from.
    clip->SetFrameAction(c.action, c.p1, c.p2, 1, -1);
    clip->stopped = c.stoppedBefore;
    clip->Animate(100);
    EXPECT_EQ(clip->currentFrame, c.frameAfter);
    EXPECT_EQ(clip->layers[0], clip->frames[static_cast<std::size_t>(c.frameAfter)]);
    EXPECT_EQ(clip->stopped, c.stoppedAfter);
    EXPECT_EQ(clip->events.size(), c.action == 5 ? 1u : 0u);
  }
  auto dying = FramesClip<RecordingClip>(2);
  // Action 2 ends the clip by itself, with no life limit set: life goes from -1 to 0 and OnDie is
  // called once.
  dying->SetFrameAction(2, 0, 0, 0, -1);
  dying->Animate(100);
  EXPECT_EQ(dying->life, 0);
  EXPECT_EQ(dying->dies, 1);
  auto single = FramesClip<RecordingClip>(1);
  single->Animate(100);
  EXPECT_EQ(single->frameChanges, 0);  // Next needs two frames
}

// A clip of three sequences of three frames each; sequence 0 is shown.
std::unique_ptr<RecordingClip> SequencesClip() {
  auto clip = std::make_unique<RecordingClip>();
  for (int s = 0; s < 3; ++s) {
    // The frames are added to the child, not to the parent, since a frame added to the parent
    // would clear its sequences.
    OClip* sequence = clip->AddChild();
    for (int f = 0; f < 3; ++f) sequence->AddFrame(new OBitmap(4, 4));
  }
  // Brings the parent's own frame count, current frame and first layer in line with sequence 0 now
  // that the children have their frames.
  clip->SetFrame(0, 0);
  return clip;
}

TEST(ClipAnimateTest, FrameActionsInsideASequence) {
  {
    SCOPED_TRACE("GoToAndStop 0 / 1000: the sequence itself goes to frame 0 and stops");
    auto clip = SequencesClip();
    clip->SetFrame(2, 1);
    // The action is set on the child directly. Its second parameter, 1000, isn't looked up as a
    // sequence: the parent stays on sequence 1, although there are just three.
    clip->sequences[1]->SetFrameAction(4, 0, 1000, 2, -1);
    clip->Animate(100);
    EXPECT_EQ(clip->currentSequence, 1);
    EXPECT_EQ(clip->sequences[1]->currentFrame, 0);
    EXPECT_TRUE(clip->sequences[1]->stopped);
    // The stop reaches the parent as well as the child that carried out the action.
    EXPECT_TRUE(clip->stopped);
    EXPECT_EQ(clip->layers[0], clip->sequences[1]->frames[0]);
    clip->Animate(100);  // stopped: Next does nothing
    EXPECT_EQ(clip->sequences[1]->currentFrame, 0);
  }
  {
    SCOPED_TRACE("GoTo with a sequence: the parent switches");
    auto clip = SequencesClip();
    // Here the parameters are the target, frame 2 of sequence 2, and the last two arguments are
    // the place of the action, frame 0 of sequence 0.
    clip->SetFrameAction(3, 2, 2, 0, 0);
    clip->Animate(100);
    EXPECT_EQ(clip->currentSequence, 2);
    EXPECT_EQ(clip->currentFrame, 2);
    EXPECT_EQ(clip->layers[0], clip->sequences[2]->frames[2]);
  }
  {
    SCOPED_TRACE("GoTo -1: the sequence itself");
    auto clip = SequencesClip();
    clip->SetFrameAction(3, 2, -1, 0, 0);
    clip->Animate(100);
    EXPECT_EQ(clip->currentSequence, 0);
    EXPECT_EQ(clip->sequences[0]->currentFrame, 2);
    EXPECT_EQ(clip->layers[0], clip->sequences[0]->frames[2]);
  }
  {
    SCOPED_TRACE("Die and Event reach the parent");
    auto clip = SequencesClip();
    // The event is on frame 0 and the end on frame 1, so they run in two calls: the first reports
    // 4, 6 and steps on, the second ends the parent, not merely the child.
    clip->SetFrameAction(5, 4, 6, 0, 0);
    clip->SetFrameAction(2, 0, 0, 1, 0);
    clip->Animate(100);
    EXPECT_EQ(clip->events, (std::vector<std::pair<int, int>>{{4, 6}}));
    EXPECT_EQ(clip->sequences[0]->currentFrame, 1);
    clip->Animate(100);
    EXPECT_EQ(clip->life, 0);
    EXPECT_EQ(clip->dies, 1);
  }
  {
    SCOPED_TRACE("a stopped parent stops its sequence");
    auto clip = SequencesClip();
    // The flag is set on the parent only. The child is not stopped itself, yet it must not move.
    clip->stopped = true;
    clip->Animate(100);
    EXPECT_EQ(clip->sequences[0]->currentFrame, 0);
  }
}

TEST(ClipTest, FrameAndSequenceIndexesOutsideTheirRangeMapAsStated) {
  auto clip = SequencesClip();
  clip->SetFrame(1, 7);  // no sequence 7: sequence 0
  EXPECT_EQ(clip->currentSequence, 0);
  EXPECT_EQ(clip->currentFrame, 1);
  clip->SetFrame(5, -1);  // no frame 5: frame 0, same sequence
  EXPECT_EQ(clip->currentFrame, 0);
  // Out-of-range indexes are treated differently here than in SetFrame: frame 99 becomes the last
  // frame, 2, where SetFrame would take frame 0. An unknown sequence becomes sequence 0 in both.
  clip->SetFrameAction(1, 2, 3, 99, 99);  // last frame of sequence 0
  EXPECT_EQ(clip->sequences[0]->frames[2]->action, 1);
  EXPECT_EQ(clip->sequences[0]->frames[2]->actionParam2, 3);

  // The value passes from the clip through its sequences down to the frames, where it is stored as
  // level.
  clip->SetTransparency(40);
  EXPECT_EQ(clip->transparency, 40);
  EXPECT_EQ(clip->sequences[2]->transparency, 40);
  EXPECT_EQ(clip->sequences[2]->frames[1]->level, 40);
  clip->sequences[1]->frames[0]->SetPixel(0, 0, 0x00AA00);
  // As an argument, -1 means the top-left pixel of each frame, whereas a frame whose keyColor is
  // -1 has no key. The frame painted above gets its own colour, and an untouched bitmap gets
  // white.
  clip->SetColorKey(-1);
  EXPECT_EQ(clip->sequences[1]->frames[0]->keyColor, 0x00AA00);
  EXPECT_EQ(clip->sequences[1]->frames[1]->keyColor, 0xFFFFFF);

  // Frames and sequences never mix: adding one kind clears the other.
  clip->AddFrame(new OBitmap(3, 3));
  EXPECT_TRUE(clip->sequences.empty());
  EXPECT_EQ(clip->frameCount, 1);
  // The size is worked out again from the new 3 x 3 frame; the old 4 x 4 sequences no longer
  // count.
  EXPECT_EQ(clip->width, 3);
  clip->AddChild();
  EXPECT_TRUE(clip->frames.empty());
  EXPECT_EQ(clip->sequenceCount, 1);
}

// ---------------------------------------------------------------------------------------------
// Way-points

TEST(ClipPathTest, WaypointMotionReachesEachPointExactly) {
  OClip clip;
  // Ten pixels at speed 3 make three full steps, to 3, 6 and 9. The remaining 1 is less than a
  // step, so the fourth frame ends on the point.
  clip.AddWaypoint(10, 0, 5, 3, false);
  PointSpeed reached;
  EXPECT_EQ(clip.Move(1, &reached), PathEvent::None);
  EXPECT_EQ(clip.x, 3);
  EXPECT_EQ(clip.y, 1e-5);  // a level move strays by 1e-5
  for (double x : {6.0, 9.0}) {
    EXPECT_EQ(clip.Move(1, &reached), PathEvent::None);
    EXPECT_NEAR(clip.x, x, 1e-9);
    // The sideways stray varies along the way, so y is allowed a small distance from 0. Arriving
    // sets both coordinates exactly and removes it.
    EXPECT_NEAR(clip.y, 0, 2e-5);
  }
  EXPECT_EQ(clip.Move(1, &reached), PathEvent::PathDone);  // snapped on the fourth frame, not passed
  EXPECT_EQ(clip.x, 10);
  EXPECT_EQ(clip.y, 0);
  EXPECT_EQ(reached.z, 5);
  EXPECT_EQ(clip.z, 0);  // the way-point's depth is only carried along
  EXPECT_TRUE(clip.path.empty());

  // Straight below at speed 4, two frames in one tick.
  clip.AddWaypoint(10, 20, 0, 4, true);
  // Two frames at speed 4 move 8 down, and each adds its own stray of 1e-5 to x.
  EXPECT_EQ(clip.Move(2, &reached), PathEvent::None);
  EXPECT_EQ(clip.x, 10 + 2e-5);
  EXPECT_EQ(clip.y, 8);

  // A diagonal of 3-4-5 proportions at speed 5, then a second point.
  OClip diagonal;
  // 28.5 and 38 are 9.5 times 3 and 4, so the distance is 47.5 and each frame moves by 3, -4. Nine
  // frames lead to 27, -36, and the tenth has only 2.5 left and snaps to the point.
  diagonal.AddWaypoint(28.5, -38, 0, 5, false);
  diagonal.AddWaypoint(30, 0, 0, 100, false);
  EXPECT_EQ(diagonal.Move(1, &reached), PathEvent::None);
  EXPECT_NEAR(diagonal.x, 3, 1e-12);
  EXPECT_NEAR(diagonal.y, -4, 1e-12);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(diagonal.Move(1, &reached), PathEvent::None);
  EXPECT_NEAR(diagonal.x, 27, 1e-9);
  EXPECT_NEAR(diagonal.y, -36, 1e-9);
  // The result tells the two arrivals apart: Waypoint while another point follows, PathDone when
  // the last one is reached.
  EXPECT_EQ(diagonal.Move(1, &reached), PathEvent::Waypoint);
  EXPECT_EQ(std::make_pair(diagonal.x, diagonal.y), std::make_pair(28.5, -38.0));
  EXPECT_EQ(reached.x, 28.5);
  EXPECT_EQ(diagonal.path.size(), 1u);
  // About 38 pixels remain and the speed is 100, so a single frame reaches the point without
  // running past it.
  EXPECT_EQ(diagonal.Move(1, &reached), PathEvent::PathDone);
  EXPECT_EQ(std::make_pair(diagonal.x, diagonal.y), std::make_pair(30.0, 0.0));

  // No path: the velocity, depth included; zero frames, no motion.
  diagonal.vx = 1.5;
  diagonal.vy = -2;
  diagonal.vz = 0.25;
  // Two frames of velocity: 30 + 2 * 1.5 = 33, 0 - 2 * 2 = -4, and a depth of 2 * 0.25 = 0.5.
  // Depth does change here, unlike on a path.
  EXPECT_EQ(diagonal.Move(2, &reached), PathEvent::None);
  EXPECT_EQ(diagonal.x, 33);
  EXPECT_EQ(diagonal.y, -4);
  EXPECT_EQ(diagonal.z, 0.5);
  diagonal.Move(0, &reached);
  EXPECT_EQ(diagonal.x, 33);
}

// ---------------------------------------------------------------------------------------------
// Copies and scaled copies

TEST(ClipTest, CopiesSharePixelsAndKeepActionsButNotState) {
  auto source = SequencesClip();
  source->tag = 42;
  source->sequences[1]->frames[2]->offsetX = 7;
  // The action goes to frame 2 of sequence 1, the frame that was given an offset above, so one
  // copied frame can be checked for both.
  source->SetFrameAction(5, 1, 2, 2, 1);
  // Position, life and current frame are state of the running clip. The copy must start with its
  // own defaults, 0, -1 and sequence 0.
  source->x = 50;
  source->life = 10;
  source->SetFrame(1, 2);
  OClip copy(source.get());
  EXPECT_EQ(copy.tag, 42);
  EXPECT_EQ(copy.x, 0);
  EXPECT_EQ(copy.life, -1);
  EXPECT_EQ(copy.currentSequence, 0);
  ASSERT_EQ(copy.sequenceCount, 3);
  EXPECT_EQ(copy.frameCount, 3);
  EXPECT_EQ(copy.width, 4);
  const OBitmap* copied = copy.sequences[1]->frames[2];
  EXPECT_EQ(copied->data, source->sequences[1]->frames[2]->data);
  EXPECT_EQ(copied->offsetX, 7);
  EXPECT_EQ(copied->action, 5);
  EXPECT_EQ(copied->actionParam2, 2);
  // The child clips are new objects that belong to the copy, though their frames share the
  // source's pixels.
  EXPECT_EQ(copy.sequences[1]->parentClip, &copy);
  EXPECT_EQ(copy.layers[0], copy.sequences[0]->frames[0]);

  // A null source or one holding frames and sequences at once changes nothing.
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.sequenceCount, 3);
  OClip mixed;
  mixed.AddFrame(new OBitmap(2, 2));
  // The sequence is pushed straight into the list because AddChild would clear the frames, and the
  // mixed state couldn't arise.
  mixed.sequences.push_back(new OClip);
  copy.CopyFrom(&mixed);
  EXPECT_EQ(copy.sequenceCount, 3);
}

TEST(ClipTest, MakeScaledBuildsMaskedCopiesCentredInTheLargestCell) {
  OClip pair;
  // The same picture over black and over white. MakeScaled compares the two: where they differ the
  // background shows through, and where they agree the pixel is solid.
  auto overBlack = new OBitmap(32, 32);
  auto overWhite = new OBitmap(32, 32);
  overBlack->fillColor = 0x000000;
  overBlack->Fill();
  // Filled without setting a colour first, so this relies on white being the fill colour of a new
  // bitmap.
  overWhite->Fill();
  // Right and bottom are exclusive, which gives a 16 x 16 square in the middle with a border of 8
  // on each side.
  RECT square{8, 8, 24, 24};
  overBlack->fillColor = overWhite->fillColor = 0x3366CC;
  overBlack->Fill(&square);
  overWhite->Fill(&square);
  pair.AddFrame(overBlack);
  pair.AddFrame(overWhite);

  // Sizes run from 8 to 16 in steps of 4, both ends included, so there are three. The caller owns
  // the returned clip.
  std::unique_ptr<OClip> scaled(pair.MakeScaled(8, 16, 4));
  ASSERT_EQ(scaled->frameCount, 3);
  EXPECT_EQ(scaled->section, nullptr);
  // Each frame is 2 larger than its nominal size of 8, 12 or 16. The offsets are (16 - 10) / 2 =
  // 3, (16 - 14) / 2 = 1, and 0 for the largest.
  const int sides[] = {10, 14, 18};
  const int offsets[] = {3, 1, 0};
  DibSection* shared = scaled->frames[0]->data->section;
  // The frames stand side by side in one section, 10 + 14 + 18 = 42 wide and as tall as the
  // largest. The frames alone refer to it; the clip's own section pointer stays null.
  EXPECT_EQ(shared->width, 42);
  EXPECT_EQ(shared->height, 18);
  for (std::size_t i = 0; i < 3; ++i) {
    const OBitmap& f = *scaled->frames[i];
    EXPECT_EQ(f.Width(), sides[i]);
    EXPECT_EQ(f.Height(), sides[i]);
    EXPECT_EQ(f.data->section, shared);
    EXPECT_EQ(f.offsetX, offsets[i]);
    EXPECT_EQ(f.offsetY, offsets[i]);
    ASSERT_NE(f.data->mask, nullptr);
    EXPECT_EQ(*f.MaskAt(0, 0), 255);                      // the border: black over white
    EXPECT_EQ(*f.MaskAt(sides[i] / 2, sides[i] / 2), 0);  // the square: the same on both
    EXPECT_EQ(f.GetPixel(sides[i] / 2, sides[i] / 2), 0x3366CC);
  }
  // Both fill colours were 0x3366CC before the call. MakeScaled therefore changes its source
  // frames and leaves black on the first and white on the second.
  EXPECT_EQ(pair.frames[0]->fillColor, 0);
  EXPECT_EQ(pair.frames[1]->fillColor, 0xFFFFFF);

  // Equal limits give one frame, here 9 + 2 = 11 wide, so an odd size works as well.
  std::unique_ptr<OClip> odd(pair.MakeScaled(9, 9, 1));
  ASSERT_EQ(odd->frameCount, 1);
  EXPECT_EQ(odd->frames[0]->Width(), 11);
  EXPECT_EQ(odd->frames[0]->offsetX, 0);
  // A step of 0 could never reach the upper limit. The result is a clip without frames, not a null
  // pointer.
  std::unique_ptr<OClip> none(pair.MakeScaled(8, 16, 0));
  EXPECT_EQ(none->frameCount, 0);
}

}  // namespace
