// tilebox-data clip, run as the built program on clip files made by the clip writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/ToolRun.h"
#include "tests/engine/ClipFixtures.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

namespace cf = tilebox::clipfile;
using tilebox::test::OneLine;
using tilebox::test::RunTool;
using tilebox::test::ToolRun;

// Compares the printed text and exit codes of the clip command with clips whose content is known.
// Each test makes its scratch folder first, because RunTool leaves stdout.txt and stderr.txt in
// the working folder and reads them back. A later run overwrites those files, but each ToolRun
// holds its own copy of the text.
ToolRun Clip(const std::string& file) { return RunTool(TILEBOX_DATA_TOOL, {"clip", file}); }

TEST(ClipCommandTest, PrintsImagesSequencesAndFrames) {
  tilebox::test::ScratchFolder folder;
  tilebox::ClipFileWriter writer;
  writer.AddImage(*tilebox::testing::PatternPicture(12, 8));
  writer.AddImage(*tilebox::testing::BlockPicture(16, 16), cf::kTypeJpegMasked);
  // The values reappear in the expected line for this frame: image 1, offset (3, -4), the key,
  // action 3 and its arguments (2, -1).
  writer.AddSequence({{1, 3, -4, 0x00FF00, 3, 2, -1}});
  // Fields left out here are expected to print as zeros: the first frame as action 0 Next (0, 0),
  // the second as action 1 Stop (0, 0).
  writer.AddSequence({{0, 0, 0, cf::kKeyTopLeft}, {0, 1, 1, cf::kKeyNone, 1}});
  ASSERT_TRUE(writer.Write("button.clp"));
  const ToolRun run = Clip((folder.Path() / "button.clp").string());  // absolute paths work too
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string& out = run.out;
  // 28 is the two widths added, 12 + 16, and 16 is the greater height.
  EXPECT_NE(out.find("2 images, 2 sequences, shared section 28 x 16\n"), std::string::npos) << out;
  EXPECT_NE(out.find("image 0: type 3 (raw), 12 x 8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("image 1: type 26 (JPEG + mask), 16 x 16, JPEG "), std::string::npos) << out;
  EXPECT_NE(out.find("sequence 1: 2 frames\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  frame 0: image 1, offset (3, -4), key 0x00FF00, action 3 GoTo (2, -1)\n"),
            std::string::npos)
      << out;
  // Both sequences have a frame 0, so the image number and offset tell the two lines apart.
  EXPECT_NE(out.find("  frame 0: image 0, offset (0, 0), key top-left, action 0 Next (0, 0)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  frame 1: image 0, offset (1, 1), key none, action 1 Stop (0, 0)\n"),
            std::string::npos)
      << out;

  // With no sequence added, the tool should report that the images themselves are the frames, in
  // order.
  tilebox::ClipFileWriter plain;
  plain.SetSharedSection(false);
  plain.AddImage(*tilebox::testing::PatternPicture(4, 4));
  ASSERT_TRUE(plain.Write("plain.clp"));
  const ToolRun flat = Clip("plain.clp");
  ASSERT_EQ(flat.code, 0) << flat.err;
  EXPECT_NE(flat.out.find("1 images, 0 sequences, no shared section\n"), std::string::npos) << flat.out;
  EXPECT_NE(flat.out.find("frames: every image in order"), std::string::npos) << flat.out;
}

TEST(ClipCommandTest, AFileThatDoesNotLoadGivesOneLineAndCodeOne) {
  tilebox::test::ScratchFolder folder;
  tilebox::ClipFileWriter writer;
  writer.AddImage(*tilebox::testing::PatternPicture(4, 4));
  writer.AddSequence({{0}});
  std::vector<std::uint8_t> bytes = writer.Bytes();
  // The clip has only image 0, so index 7 is out of range. The offset 100 holds for this exact
  // content; another image or a changed file layout would move it.
  bytes[100] = 7;  // the frame's image index
  ASSERT_TRUE(tilebox::testing::WriteBytes("bad.clp", bytes));
  ASSERT_TRUE(tilebox::testing::WriteBytes("text.clp", {'h', 'i'}));
  // Three ways to fail: a damaged clip, two bytes that are no clip, and a file that was never
  // written.
  for (const char* file : {"bad.clp", "text.clp", "missing.clp"}) {
    SCOPED_TRACE(file);
    const ToolRun run = Clip(file);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(OneLine(run.err)) << run.err;
  }
  // The loop checks only the shape of the error, so this run checks its wording.
  EXPECT_NE(Clip("bad.clp").err.find("image index 7 out of range"), std::string::npos);
  // A missing argument gives code 2, apart from the 1 of a file that does not load.
  EXPECT_EQ(RunTool(TILEBOX_DATA_TOOL, {"clip"}).code, 2);
}

}  // namespace
