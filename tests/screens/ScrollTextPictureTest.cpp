// Picture definitions in mark-up text: clip and JPEG files, failures, safe file names and the table's life.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "screens/MarkupFixtures.h"
#include "support/ScratchFolder.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

using tilebox::testing::Describe;
using tilebox::testing::FixedPitchText;
using tilebox::testing::SolidPicture;
namespace fs = std::filesystem;

// Writes small clip and JPEG files into a scratch folder, names them in mark-up tags and checks
// what SetText leaves in the picture table. A file that loads gives its own picture, and one that
// is refused gives a red square under the same name, so a later reference still finds something.
// Pictures loaded by tags are held in ownedPictures, while those from AddPicture stay with the
// caller. File names resolve against the current folder, so the tests depend on which folder that
// is.
void WriteClip(const std::string& path, int w, int h, int color, bool sequences) {
  auto picture = SolidPicture(w, h, color);
  // Differs in size and colour, so taking the wrong frame would show in either check.
  auto other = SolidPicture(w + 4, h + 4, 0x00FF00);
  tilebox::ClipFileWriter writer;
  const int first = writer.AddImage(*picture);
  const int second = writer.AddImage(*other);
  if (sequences) {
    writer.AddSequence({{first}});
    writer.AddSequence({{second}});
  }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(writer.Write(path)) << writer.Error();
}

// JPEG is lossy, so the test compares only the size of this picture and not its colour.
void WriteJpeg(const std::string& path, int w, int h) {
  auto picture = SolidPicture(w, h, 0x3060A0);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(tilebox::EncodeJpeg(*picture, 90, bytes));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Recognises the picture used when a file is refused: 10 x 10 and pure red. Null gives false, so
// the caller checks separately that a picture is there.
bool IsRedTen(const OBitmap* p) {
  return p != nullptr && p->Width() == 10 && p->Height() == 10 && p->GetPixel(4, 4) == 0xFF0000;
}

TEST(MarkupPictures, DefinedFromClipAndJpegFiles) {
  tilebox::test::ScratchFolder scratch;
  fs::create_directory("clp");
  WriteClip("clp/a.clp", 12, 8, 0x0000FF, false);
  WriteClip("clp/s.clp", 14, 6, 0x00FFFF, true);
  WriteJpeg("j.jpg", 24, 16);
  FixedPitchText t(400, 100);
  // The second tag uses capitals and a backslash, and must load from the same folder as the first.
  t.SetText("<add_clip_a_clp/a.clp><ADD_CLIP_s_clp\\s.clp><add_jpeg_j_j.jpg>x <pic_up_a> <pic_up_s> <pic_up_j>",
            0, false);
  const OBitmap* a = t.FindPicture("a");
  const OBitmap* s = t.FindPicture("s");
  const OBitmap* j = t.FindPicture("j");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(a->Width(), 12);
  EXPECT_EQ(a->GetPixel(3, 3), 0x0000FF);
  EXPECT_EQ(s->Width(), 14);  // the first frame of the first sequence
  EXPECT_EQ(s->GetPixel(3, 3), 0x00FFFF);
  EXPECT_EQ(j->Width(), 24);
  EXPECT_EQ(j->Height(), 16);
  EXPECT_EQ(t.ownedPictures.size(), 3u);
  EXPECT_EQ(Describe(t), "{} x [a] [s] [j]");
  // Word 0 is the empty one and word 1 is x, so this is picture a with its own width.
  EXPECT_EQ(t.lines[0].words[2].width, 12);
}

TEST(MarkupPictures, UnreadableOrUnsafeFilesGiveARedSquare) {
  tilebox::test::ScratchFolder scratch;
  fs::create_directory("inner");
  fs::create_directory("inner/dir.clp");
  WriteClip("outside.clp", 12, 8, 0x0000FF, false);
  WriteClip("inner/ok.clp", 12, 8, 0x0000FF, false);
  // One link leads out of the folder that becomes current below and must be refused; the other
  // stays inside it and must load.
  fs::create_symlink(fs::absolute("outside.clp"), "inner/link.clp");
  fs::create_symlink(fs::absolute("inner/ok.clp"), "inner/inlink.clp");
  std::ofstream("inner/garbage.clp") << "not a clip file";
  std::ofstream("inner/garbage.jpg") << "not a jpeg file";
  {
    std::ofstream big("inner/big.jpg", std::ios::binary);
    // Seeking to the limit and writing one byte makes the file one byte longer than allowed.
    big.seekp(static_cast<std::streamoff>(tilebox::kMarkupPictureMaxBytes));
    big.put('\0');
  }
  const std::string abs = fs::absolute("outside.clp").string();
  fs::current_path("inner");
  struct {
    std::string tag;
    bool red;
  } cases[] = {
      {"<add_clip_a_ok.clp>", false},         {"<add_clip_a_inlink.clp>", false},
      {"<add_clip_a_missing.clp>", true},     {"<add_clip_a_../outside.clp>", true},
      {"<add_clip_a_link.clp>", true},        {"<add_clip_a_" + abs + ">", true},
      {"<add_clip_a_dir.clp>", true},         {"<add_clip_a_garbage.clp>", true},
      {"<add_jpeg_a_garbage.jpg>", true},     {"<add_jpeg_a_big.jpg>", true},
      {"<add_clip_a_>", true},
  };
  for (const auto& c : cases) {
    // A new object for each case, because a name once defined keeps its first picture.
    FixedPitchText t(400, 100);
    t.SetText(c.tag, 0, false);
    EXPECT_EQ(IsRedTen(t.FindPicture("a")), c.red) << c.tag;
    EXPECT_NE(t.FindPicture("a"), nullptr) << c.tag;
  }
  fs::current_path(scratch.Path());
}

TEST(MarkupPictures, FirstDefinitionStaysUntilTheTableIsCleared) {
  tilebox::test::ScratchFolder scratch;
  WriteClip("a.clp", 12, 8, 0x0000FF, false);
  FixedPitchText t(400, 100);
  auto mine = SolidPicture(5, 5, 0x00FF00);
  t.AddPicture("m", mine.get());
  // Only the first tag adds an entry: a is then taken, m belongs to the caller, and the last tag
  // has no name and file to split. That leaves two entries, one of them owned.
  t.SetText("<add_clip_a_a.clp><add_clip_a_missing.clp><add_clip_m_a.clp><add_clip_nounderscore>", 0, false);
  EXPECT_EQ(t.FindPicture("a")->Width(), 12);
  EXPECT_EQ(t.FindPicture("m"), mine.get());
  EXPECT_EQ(t.pictures.size(), 2u);
  EXPECT_EQ(t.ownedPictures.size(), 1u);
  // Later calls still find it, until the table is cleared.
  t.SetText("x <pic_down_a>", 0, false);
  EXPECT_EQ(Describe(t), "x [a]");
  // The temporary picture dies at the end of this statement, so the table must not keep its
  // pointer.
  t.AddPicture("m", SolidPicture(1, 1, 0).get());  // a name already there keeps its picture
  EXPECT_EQ(t.FindPicture("m"), mine.get());
  t.ClearPictures();
  EXPECT_TRUE(t.ownedPictures.empty());
  t.SetText("x <pic_down_a>", 0, false);
  EXPECT_EQ(Describe(t), "x NO_SUCH_PICTURE");
  t.Clear();
  EXPECT_TRUE(t.lines.empty());
}

}  // namespace
