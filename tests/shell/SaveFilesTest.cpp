// The files the shell reads at start and writes at exit: temporaries left by a killed run, files it cannot read, damaged saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ShellFixture.h"
#include "engine/Config.h"
#include "shell/SavedGameState.h"
#include "shell/ShellSettings.h"
#include "support/HangGuard.h"
#include "support/NoPermissionOverride.h"

namespace tilebox::test {
namespace {

namespace fs = std::filesystem;

class SaveFilesTest : public ShellTest {
 protected:
  // A settings store or a state file with something of the player's in it.
  static void WritePlayersFile(const std::string& path, const char* key, const char* value) {
    OConfig store;
    store.SetString(key, value);
    ASSERT_TRUE(SaveSaveFile(path, store));
  }
  // How many message boxes named the file.
  int MessagesNaming(const std::string& path) const {
    int n = 0;
    for (const auto& box : host->MessageBoxes()) n += box.text.find("\"" + path + "\"") != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(SaveFilesTest, TemporariesOfAKilledRunAreRemovedAtStart) {
  fs::create_directory("save");
  for (const char* stale : {"tilebox.cfg.tmp-Ab12Cd", "save/tumbletile_0.sav.tmp-xY98zW", "save/tumbletile.sav.tmp.311.0"}) {
    ScratchFolder::Write(stale, "cut short");
  }
  ScratchFolder::Write("save/notes.txt", "the player's own");
  MakeShell();
  EXPECT_FALSE(fs::exists("tilebox.cfg.tmp-Ab12Cd"));
  EXPECT_FALSE(fs::exists("save/tumbletile_0.sav.tmp-xY98zW"));
  EXPECT_FALSE(fs::exists("save/tumbletile.sav.tmp.311.0"));
  EXPECT_TRUE(fs::exists("save/notes.txt"));
}

// A settings file the program cannot read (no permission, or a named pipe in its place) gives
// the defaults without waiting, is not written over at exit, and the player is told once.
TEST_F(SaveFilesTest, ASettingsFileThatCannotBeReadIsLeftAsItIs) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "named pipe" : "no permission");
    if (pipe) {
      ASSERT_EQ(::mkfifo("tilebox.cfg", 0644), 0);
    } else {
      WritePlayersFile("tilebox.cfg", "PlayerName", "Keeper");
      ::chmod("tilebox.cfg", 0);
    }
    const std::string before = pipe ? "" : ScratchFolder::Read("tilebox.cfg");
    const int messagesBefore = MessagesNaming("tilebox.cfg");
    {
      NoPermissionOverride asAPlayer;
      HangGuard guard;
      MakeShell();
      EXPECT_EQ(shell->playerName, "Anonymous");
      StartRunningGame();
      DeleteShell();  // writes the settings at exit
    }
    if (pipe) {
      EXPECT_TRUE(fs::is_fifo("tilebox.cfg"));
    } else {
      EXPECT_EQ(ScratchFolder::Read("tilebox.cfg"), before);
      EXPECT_EQ(fs::status("tilebox.cfg").permissions(), fs::perms::none);
    }
    EXPECT_EQ(MessagesNaming("tilebox.cfg") - messagesBefore, 1);
    EXPECT_TRUE(fs::exists("save/testgame_1.sav"));  // the files it could read are saved as usual
    fs::remove("tilebox.cfg");
    fs::remove_all("save");
    shellGlobals.Reset();
  }
}

TEST_F(SaveFilesTest, AStateFileThatCannotBeReadIsNotWrittenOverBySaves) {
  fs::create_directory("save");
  WritePlayersFile("save/testgame_1.sav", "Game.Scores.Table", "1-2-120\tAnn\t102\t900");
  ::chmod("save/testgame_1.sav", 0);
  const std::string before = ScratchFolder::Read("save/testgame_1.sav");
  {
    NoPermissionOverride asAPlayer;
    MakeShell();
    StartRunningGame();
    EXPECT_TRUE(Game()->scoresTable.records.empty());
    Game()->SaveState();  // as after a game over
    shell->StartGame(0, 1);  // the kind again: saved, then read again
    DeleteShell();
  }
  EXPECT_EQ(ScratchFolder::Read("save/testgame_1.sav"), before);
  EXPECT_EQ(MessagesNaming("save/testgame_1.sav"), 1);
  EXPECT_TRUE(fs::exists("save/testgame.sav"));  // the family's options file is written
}

// A damaged state file is moved aside, never overwritten: it also holds the kind's top 10.
TEST_F(SaveFilesTest, ADamagedStateFileIsKeptBesideTheNewOne) {
  fs::create_directory("save");
  const char* const damages[] = {"damaged", "also damaged"};
  for (const char* damage : damages) {
    ScratchFolder::Write("save/testgame_1.sav", damage);
    MakeShell();
    StartRunningGame();
    DeleteShell();
    OConfig saved;
    EXPECT_TRUE(LoadSaveFile("save/testgame_1.sav", saved));
  }
  EXPECT_EQ(ScratchFolder::Read("save/testgame_1.sav.damaged"), damages[0]);
  EXPECT_EQ(ScratchFolder::Read("save/testgame_1.sav.damaged-2"), damages[1]);
  EXPECT_TRUE(host->MessageBoxes().empty());
}

}  // namespace
}  // namespace tilebox::test
