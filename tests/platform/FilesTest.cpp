// The file layer: path forms, the case-insensitive fallback and atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh temporary working folder.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tilebox-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Touch(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    std::ofstream(path) << text;
  }
  fs::path dir_, old_;
};

TEST_F(FilesTest, ResolvesSeparatorsLeadingSlashAndLetterCase) {
  Touch("music/slow0.mid");
  Touch("clp/FacetRun/gst.clp");
  Touch("cfg/Grush.dat");
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"\\music\\slow0.mid", "music/slow0.mid"},
      {"/music/slow0.mid", "music/slow0.mid"},
      {"clp/facetrun/gst.clp", "clp/FacetRun/gst.clp"},
      {"CLP/FACETRUN/GST.CLP", "clp/FacetRun/gst.clp"},
      {"cfg/grush.dat", "cfg/Grush.dat"},
      {"cfg/missing.dat", "cfg/missing.dat"},
      {"nowhere\\at\\all", "nowhere/at/all"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ResolvePath(c.given), c.expected) << c.given;
}

TEST_F(FilesTest, ExactNameWinsOverOtherCase) {
  Touch("a/File.txt", "upper");
  Touch("a/file.txt", "lower");
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("a/file.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lower");
}

TEST_F(FilesTest, ReadWholeFileRefusesMissingFoldersAndOversizedFiles) {
  Touch("big.bin", std::string(100, 'a'));
  fs::create_directory("folder");
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(platform::ReadWholeFile("missing.bin", bytes));
  EXPECT_FALSE(platform::ReadWholeFile("folder", bytes));
  EXPECT_FALSE(platform::ReadWholeFile("big.bin", bytes, 99));
  EXPECT_EQ(bytes.size(), 3u) << "a failed read leaves the buffer alone";
  EXPECT_TRUE(platform::ReadWholeFile("BIG.BIN", bytes, 100));
  EXPECT_EQ(bytes.size(), 100u);
}

TEST_F(FilesTest, WriteFileAtomicReplacesWholeAndLeavesNoTemporaries) {
  Touch("save/game.sav", "old contents");
  const std::string text = "new";
  ASSERT_TRUE(platform::WriteFileAtomic("save/game.sav", text.data(), text.size()));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("save/game.sav", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("save")) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, FailedWriteKeepsThePreviousFile) {
  const std::string text = "lost";
  if (::geteuid() != 0) {  // root may write anywhere: this case needs an ordinary user
    Touch("locked/keep.cfg", "precious");
    ::chmod("locked", 0555);  // no new files in the folder: the temporary cannot be made
    const bool wrote = platform::WriteFileAtomic("locked/keep.cfg", text.data(), text.size());
    ::chmod("locked", 0755);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile("locked/keep.cfg", bytes));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious");
  }
  // A target whose folder is a plain file fails and leaves the file alone.
  Touch("plain.txt", "kept");
  EXPECT_FALSE(platform::WriteFileAtomic("plain.txt/x.cfg", text.data(), text.size()));
  // Writing into a folder that does not exist fails and creates nothing.
  EXPECT_FALSE(platform::WriteFileAtomic("nofolder/x.cfg", text.data(), text.size()));
  EXPECT_FALSE(fs::exists("nofolder"));
}

TEST_F(FilesTest, MakeFolderIsIdempotent) {
  EXPECT_TRUE(platform::MakeFolder("save"));
  EXPECT_TRUE(platform::MakeFolder("save"));
  EXPECT_TRUE(platform::FileExists("SAVE"));
  Touch("plain.txt");
  EXPECT_FALSE(platform::MakeFolder("plain.txt"));
}

}  // namespace
