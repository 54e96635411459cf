// tilebox-data seal, unseal and keys, run as the built program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/KeyedFile.h"
#include "support/ScratchFolder.h"
#include "support/ToolRun.h"
#include "tilebox/BuildConfig.h"

namespace {

using tilebox::test::OneLine;
using tilebox::test::RunTool;
using tilebox::test::ScratchFolder;
using tilebox::test::ToolRun;

class SealCommandsTest : public ::testing::Test {
 protected:
  // Runs tilebox-data with the arguments in the scratch folder.
  static ToolRun Tool(const std::vector<std::string>& args) { return RunTool(TILEBOX_DATA_TOOL, args); }

  // A new fixture is built for each test, so each has its own folder. Files are mostly named
  // relative to it, both in Write and Read and in the tool's arguments.
  ScratchFolder folder_;
};

TEST_F(SealCommandsTest, SealThenUnsealEveryKind) {
  // The explicit length 15 keeps the zero byte and what follows it; without it the string would
  // stop after "binary". With "Music=1\n" the text has 23 bytes.
  const std::string plain = std::string("binary\0bytes\r\n\xFF", 15) + "Music=1\n";
  ScratchFolder::Write("plain.txt", plain);
  for (const tilebox::KeyGroupInfo& group : tilebox::KeyGroups()) {
    SCOPED_TRACE(group.name);
    const std::string out = (folder_.Path() / (std::string(group.name) + ".dat")).string();  // absolute
    const ToolRun seal = Tool({"seal", group.name, "plain.txt", out});
    ASSERT_EQ(seal.code, 0) << seal.err;
    // For 23 bytes this is 23 - 7 + 12 = 28.
    EXPECT_EQ(ScratchFolder::Read(out).size(), plain.size() - plain.size() % 8 + 12);
    std::string text;
    // Reads the sealed file through the engine's loader, so seal is checked independently of the
    // tool's own unseal. The relative name here must reach the file sealed under its absolute
    // path.
    EXPECT_TRUE(LoadKeyedFile((std::string(group.name) + ".dat").c_str(), text, group.key, 8));
    EXPECT_EQ(text, plain);
    const ToolRun unseal = Tool({"unseal", group.name, std::string(group.name) + ".dat"});
    EXPECT_EQ(unseal.code, 0);
    EXPECT_EQ(unseal.out, plain);
    EXPECT_EQ(unseal.err, "");
  }
}

TEST_F(SealCommandsTest, UnsealFailuresGiveOneLineAndCodeOne) {
  ScratchFolder::Write("plain.txt", "some settings text");
  ASSERT_EQ(Tool({"seal", "settings", "plain.txt", "good.cfg"}).code, 0);
  std::string damaged = ScratchFolder::Read("good.cfg");
  // Flips one bit and keeps the length, so the file can be refused only for its content.
  damaged.back() = static_cast<char>(damaged.back() ^ 1);
  ScratchFolder::Write("damaged.cfg", damaged);
  ScratchFolder::Write("short.cfg", "abc");
  const struct {
    const char *kind, *file;
  } cases[] = {{"help", "good.cfg"}, {"settings", "missing.cfg"}, {"settings", "short.cfg"},
               {"settings", "damaged.cfg"}};
  for (const auto& c : cases) {
    const ToolRun run = Tool({"unseal", c.kind, c.file});
    EXPECT_EQ(run.code, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_TRUE(OneLine(run.err)) << run.err;
  }
}

TEST_F(SealCommandsTest, KeysListsTheStoreInOrder) {
  const std::string text = "Music = 1\nGame = {\n Name = \"a \\\"b\\\"\"\n Scores = [3 1 2]\n}\nAlpha = 0x1F\n";
  ScratchFolder::Write("plain.txt", text);
  // Names come sorted, with nested ones joined by a dot, and the blanks around "=" are gone.
  // Values keep their spelling: 0x1F stays hexadecimal, the quotes stay escaped and the list keeps
  // its order.
  const std::string expected = "Alpha=0x1F\nGame.Name=\"a \\\"b\\\"\"\nGame.Scores=[3 1 2]\nMusic=1\n";
  ToolRun run = Tool({"keys", "plain.txt"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, expected);
  ASSERT_EQ(Tool({"seal", "grush", "plain.txt", "rules.dat"}).code, 0);
  // With a kind before the file name, keys unseals the file first; with the file name alone it
  // reads plain text.
  run = Tool({"keys", "grush", "rules.dat"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(Tool({"keys", "settings", "rules.dat"}).code, 1);
}

TEST_F(SealCommandsTest, KeysOfTextThatDoesNotParse) {
  // The stray brace comes after b has its value, so a and b are stored and c is not reached.
  ScratchFolder::Write("bad.txt", "a = 1\nb = 2}\nc = 3\n");
  const ToolRun run = Tool({"keys", "bad.txt"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "a=1\nb=2\n");  // what was stored before the failure
  EXPECT_TRUE(OneLine(run.err)) << run.err;
}

TEST_F(SealCommandsTest, UsageErrors) {
  // The input exists, so the cases that name it cannot fail for want of a file.
  ScratchFolder::Write("plain.txt", "x");
  const std::vector<std::string> cases[] = {
      {"seal", "settings", "plain.txt"}, {"seal", "nokind", "plain.txt", "out.cfg"}, {"unseal", "settings"},
      {"keys"}, {"keys", "nokind", "plain.txt"}};
  // Code 2 stands for a wrong command line: too few arguments or an unknown kind. Below, the
  // arguments are well formed and a file cannot be read or written, which gives 1.
  for (const auto& args : cases) EXPECT_EQ(Tool(args).code, 2) << args[0] << " " << args.size();
  EXPECT_EQ(Tool({"seal", "settings", "missing.txt", "out.cfg"}).code, 1);
  EXPECT_EQ(Tool({"seal", "settings", "plain.txt", "nofolder/out.cfg"}).code, 1);
}

}  // namespace
