// The files the shell reads at start and writes at exit: temporaries left by a killed run, files it cannot read, damaged saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellFixture.h"

namespace tilebox::test {
namespace {

namespace fs = std::filesystem;

using SaveFilesTest = ShellTest;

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

}  // namespace
}  // namespace tilebox::test
