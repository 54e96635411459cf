// The file layer: path forms, the case-insensitive fallback and atomic writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "support/HangGuard.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh temporary working folder.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so the pattern is a local array and not a
    // string literal.
    char pattern[] = "/tmp/tilebox-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = fs::current_path();
    // The working folder belongs to the whole process. Once it is moved here, the tests can use
    // relative paths and never touch the folder the program was started in.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Step out before the folder is deleted: otherwise the next SetUp would ask for the current
    // path of a folder that is gone.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Makes the parent folders first, then replaces whatever the file held. A bare name such as
  // "plain.txt" has an empty parent path, so "." stands in for it. The stream is a temporary that
  // closes at the end of its statement, so the text is on disk when Touch returns.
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
  // A found name comes back in the case it has on disk, whatever case was given, and without its
  // leading slash. A name that is not found still has its separators changed: "nowhere\\at\\all"
  // gives "nowhere/at/all".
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

// Needs a file system that tells letter case apart. With both files there, a search that ignored
// case from the start could return "upper".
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
  // Three bytes put in beforehand show whether a failed read clears or resizes the buffer.
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(platform::ReadWholeFile("missing.bin", bytes));
  EXPECT_FALSE(platform::ReadWholeFile("folder", bytes));
  // The last argument is the largest size accepted, itself included: 100 bytes are refused at 99
  // and read at 100 below.
  EXPECT_FALSE(platform::ReadWholeFile("big.bin", bytes, 99));
  EXPECT_EQ(bytes.size(), 3u) << "a failed read leaves the buffer alone";
  EXPECT_TRUE(platform::ReadWholeFile("BIG.BIN", bytes, 100));
  EXPECT_EQ(bytes.size(), 100u);
}

TEST_F(FilesTest, ReadsTellMissingFromUnreadableAndNeverWaitOnAPipe) {
  Touch("plain.txt", "text");
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe.cfg", 0644), 0);
  // The link checks that the kind of file is judged by what the link leads to, not by the link
  // itself.
  ASSERT_EQ(::symlink("pipe.cfg", "link.cfg"), 0);
  tilebox::test::HangGuard guard;  // an open that waits for a writer ends the test here
  // A path that goes through a plain file ("plain.txt/x") fails with another system error than an
  // absent name, yet it counts as missing too. Something that is there but is no regular file
  // counts as unreadable.
  const struct {
    const char* path;
    platform::ReadOutcome outcome;
  } cases[] = {
      {"plain.txt", platform::ReadOutcome::kRead},         {"missing.txt", platform::ReadOutcome::kMissing},
      {"nofolder/x.txt", platform::ReadOutcome::kMissing}, {"plain.txt/x", platform::ReadOutcome::kMissing},
      {"folder", platform::ReadOutcome::kUnreadable},      {"pipe.cfg", platform::ReadOutcome::kUnreadable},
      {"link.cfg", platform::ReadOutcome::kUnreadable},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::ReadFile(c.path, bytes), c.outcome) << c.path;
    // OpenFile has to agree with ReadFile in each case, folders included, although a plain fopen
    // for reading can succeed on a folder under Linux.
    std::FILE* file = platform::OpenFile(c.path, "rb");
    EXPECT_EQ(file != nullptr, c.outcome == platform::ReadOutcome::kRead) << c.path;
    if (file != nullptr) std::fclose(file);
  }
  std::vector<std::uint8_t> bytes;
  // The text is four bytes long, one over the limit.
  EXPECT_EQ(platform::ReadFile("plain.txt", bytes, 3), platform::ReadOutcome::kTooLarge);
}

TEST_F(FilesTest, WriteFileAtomicReplacesWholeAndLeavesNoTemporaries) {
  Touch("save/game.sav", "old contents");
  const std::string text = "new";
  ASSERT_TRUE(platform::WriteFileAtomic("save/game.sav", text.data(), text.size()));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("save/game.sav", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  // The target must be alone in its folder; a leftover temporary would make the count two.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("save")) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, FailedWriteKeepsThePreviousFile) {
  const std::string text = "lost";
  if (::geteuid() != 0) {  // root may write anywhere: this case needs an ordinary user
    Touch("locked/keep.cfg", "precious");
    ::chmod("locked", 0555);  // no new files in the folder: the temporary cannot be made
    // The result is only stored here and checked once the folder is writable again. A failed
    // ASSERT returns at once, and TearDown could not delete keep.cfg from a folder without write
    // permission.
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

TEST_F(FilesTest, PlantedLinksAreNeitherFollowedNorRemoved) {
  char outsidePattern[] = "/tmp/tilebox-outside-XXXXXX";
  ASSERT_NE(::mkdtemp(outsidePattern), nullptr);
  const fs::path outside = fs::path(outsidePattern) / "victim.txt";
  std::ofstream(outside) << "victim";
  // Links at the names the temporaries of earlier builds took (target.tmp.PID.COUNT), and a link
  // in place of the target itself.
  std::vector<fs::path> links;
  for (int n = 0; n < 64; ++n) {
    // Names with this process's own id and the counts 0 to 63: a writer that opened one of them
    // without insisting on a new file would write through the link into victim.txt.
    links.push_back("tilebox.cfg.tmp." + std::to_string(::getpid()) + "." + std::to_string(n));
    fs::create_symlink(outside, links.back());
  }
  fs::create_symlink(outside, "link.cfg");
  const std::string text = "written";
  // Several saves in a row, so that a name that changes from one save to the next is tried more
  // than once.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform::WriteFileAtomic("tilebox.cfg", text.data(), text.size()));
  ASSERT_TRUE(platform::WriteFileAtomic("link.cfg", text.data(), text.size()));
  // These names have the form of a temporary, but links are passed over, so nothing is counted or
  // removed.
  EXPECT_EQ(platform::RemoveStaleTemporaries("."), 0);
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim");
  for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link;
  EXPECT_FALSE(fs::is_symlink("link.cfg"));  // the link itself was replaced, its target kept
  EXPECT_TRUE(fs::is_regular_file("tilebox.cfg"));
  // This folder lies outside the test's own, where TearDown does not reach.
  fs::remove_all(outsidePattern);
}

TEST_F(FilesTest, AReplacementKeepsTheFilesModeAndANewFileTakesTheUmask) {
  Touch("private.cfg", "old");
  ::chmod("private.cfg", 0600);
  // With mask 027 a new file asked for as 0666 becomes 0640, which differs from the 0600 of the
  // replaced file, so the two rules cannot be mistaken for each other. The mask holds for the
  // whole process and is put back before the first ASSERT can leave the test.
  const mode_t oldMask = ::umask(027);
  const std::string text = "new";
  const bool replaced = platform::WriteFileAtomic("private.cfg", text.data(), text.size());
  const bool made = platform::WriteFileAtomic("fresh.cfg", text.data(), text.size());
  ::umask(oldMask);
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(made);
  struct stat st {};
  ASSERT_EQ(::stat("private.cfg", &st), 0);
  // The mask 07777 strips the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat("fresh.cfg", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FilesTest, StaleTemporariesAreRemovedAndNothingElse) {
  // Two forms count: a target name followed by ".tmp-" and exactly six letters or digits, or by
  // ".tmp." and two numbers with a dot between them. Five or seven characters, a dot among the
  // six, an empty target name or a single number do not fit.
  const struct {
    const char* name;
    bool temporary;
  } names[] = {
      {"tilebox.cfg.tmp-a1B2c3", true},   {"tumbletile_0.sav.tmp-ZZZZZZ", true},
      {"tilebox.cfg.tmp.4242.0", true},   {"tilebox.cfg.tmp.1.17", true},
      {"tilebox.cfg", false},             {"tilebox.cfg.tmp-a1B2c", false},
      {"tilebox.cfg.tmp-a1B2c3d", false}, {"tilebox.cfg.tmp-a1B.c3", false},
      {".tmp-a1B2c3", false},             {"tilebox.cfg.tmp.42", false},
      {"tilebox.cfg.tmp.42.x", false},    {"notes.tmp", false},
  };
  for (const auto& n : names) EXPECT_EQ(platform::IsTemporaryName(n.name), n.temporary) << n.name;
  Touch("save/tumbletile_0.sav.tmp-AbC123", "cut short");
  Touch("save/tumbletile.sav.tmp.99.3", "cut short");
  Touch("save/tumbletile_0.sav", "kept");
  Touch("save/notes.tmp-12345", "kept");
  fs::create_directory("save/folder.tmp-QQQQQQ");
  fs::create_symlink("tumbletile_0.sav", "save/link.sav.tmp-LLLLLL");
  // Two of the six entries go. The notes file has only five characters after the dash; the folder
  // and the link have fitting names but are not regular files.
  EXPECT_EQ(platform::RemoveStaleTemporaries("save"), 2);
  EXPECT_FALSE(fs::exists("save/tumbletile_0.sav.tmp-AbC123"));
  EXPECT_FALSE(fs::exists("save/tumbletile.sav.tmp.99.3"));
  for (const char* kept : {"save/tumbletile_0.sav", "save/notes.tmp-12345", "save/folder.tmp-QQQQQQ"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  EXPECT_TRUE(fs::is_symlink("save/link.sav.tmp-LLLLLL"));
  // A folder that does not exist gives zero, not an error.
  EXPECT_EQ(platform::RemoveStaleTemporaries("missing"), 0);
}

// Two copies of the program in one folder: one saving, the other starting, which clears what killed
// runs left. The saving one's temporary is not among them: its save arrives whole.
TEST_F(FilesTest, AStartingCopyLeavesTheTemporaryAnotherCopyIsWriting) {
  tilebox::test::HangGuard guard(60);
  Touch("tilebox.cfg", "old");
  Touch("tilebox.cfg.tmp-Kil1ed", "a killed run's");
  // 32 MiB keep the writer busy long enough for the loop below to catch its temporary on disk.
  const std::string text(std::size_t(32) << 20, 's');
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  // _exit ends the child on the spot. A normal return would run TearDown in it as well and delete
  // the folder the parent still works in.
  if (writer == 0) _exit(platform::WriteFileAtomic("tilebox.cfg", text.data(), text.size()) ? 0 : 1);
  // The writer is held while its temporary is there, and the other copy starts.
  bool held = false, ended = false;
  int status = 0;
  // Looks through the folder again and again until the writer is stopped with its temporary
  // present, or has ended without being caught. WNOHANG keeps the check from blocking while the
  // writer runs.
  while (!held && !ended) {
    for (const auto& e : fs::directory_iterator(".")) {
      const std::string name = e.path().filename().string();
      // The killed run's file also has a temporary's name, so it is left out by name. SIGSTOP
      // cannot be caught or ignored.
      if (name != "tilebox.cfg.tmp-Kil1ed" && platform::IsTemporaryName(name)) held = ::kill(writer, SIGSTOP) == 0;
    }
    ended = !held && ::waitpid(writer, &status, WNOHANG) == writer;
  }
  const int removed = platform::RemoveStaleTemporaries(".");
  ::kill(writer, SIGCONT);
  // A child can be waited for only once, and the loop may have done so already. The writer has to
  // be continued before this wait, which would otherwise last until the guard ends it. The ASSERT
  // on held comes after both, so a failure leaves no stopped process behind.
  if (!ended) {
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  }
  ASSERT_TRUE(held) << "the writer's temporary was never seen";
  // The count does not tell whose files went; the writer's exit status and the size of its file
  // below show that its own temporary survived.
  EXPECT_GE(removed, 1) << "the killed run's temporary stays";
  EXPECT_FALSE(fs::exists("tilebox.cfg.tmp-Kil1ed"));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the writing copy's save failed";
  EXPECT_EQ(fs::file_size("tilebox.cfg"), text.size());
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary left behind
}

TEST_F(FilesTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  Touch("tilebox.cfg", "old");
  // The limit and the signal action are set in a child, so the test program itself keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As under `ulimit -f`: the default action of SIGXFSZ would end the process in its write.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // Only the soft limit is lowered: 100 bytes against a text of 5000, so the write must run into
    // it.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string text(5000, 'n');
    // The exit code is turned round: 0 means the write reported failure, as it should here.
    _exit(platform::WriteFileAtomic("tilebox.cfg", text.data(), text.size()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported done";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile("tilebox.cfg", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary left behind
}

TEST_F(FilesTest, MakeFolderIsIdempotent) {
  EXPECT_TRUE(platform::MakeFolder("save"));
  EXPECT_TRUE(platform::MakeFolder("save"));
  // The other letter case finds the folder too, and a folder counts as existing.
  EXPECT_TRUE(platform::FileExists("SAVE"));
  Touch("plain.txt");
  // A name already taken by a plain file is a failure, unlike one taken by a folder.
  EXPECT_FALSE(platform::MakeFolder("plain.txt"));
}

}  // namespace
