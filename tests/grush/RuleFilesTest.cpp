// The rotating-rows rule and demo files: read through the family's container, refused when missing, damaged or unplayable.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "games/grush/model/Rules.h"
#include "games/grush/model/RuleFiles.h"
#include "grush/SealedFile.h"
#include "support/ScratchFolder.h"

namespace SpaceGRush {
namespace {

TEST(RuleFiles, TheRulesArriveWhenTheFileIsSoundAndNotOtherwise) {
  tilebox::test::ScratchFolder folder;
  OConfig store;
  EXPECT_FALSE(LoadRuleFile(kRuleFile, store));  // missing
  WriteSealed(kRuleFile, "Game1.Expert.ColorCount = 3\nGame2.Master.AddTimeMin = 80\n");
  ASSERT_TRUE(LoadRuleFile(kRuleFile, store));
  // The two numbers pick the kind and the level: 1, 1 reads Game1.Expert and 2, 2 reads
  // Game2.Master.
  EXPECT_EQ(LoadRuleValues(store, 1, 1).colorCount, 3);
  EXPECT_EQ(LoadRuleValues(store, 2, 2).addTimeMin, 80);
  EXPECT_EQ(LoadRuleValues(store, 0, 0).maxNear, 2);  // missing keys: defaults
  // More start rows than the field has: held at its 12.
  WriteSealed(kRuleFile, "Game0.Expert.StartLineCount = 13\n");
  ASSERT_TRUE(LoadRuleFile(kRuleFile, store));
  // RuleFault refuses 13 in rules set directly, so a count from the file has to be cut to 12
  // before that check for this load to succeed.
  EXPECT_EQ(LoadRuleValues(store, 0, 1).startLineCount, 12);

  // Each entry spoils one thing. The first has sound text under the wrong key group; the others
  // are sealed with the right key, so only their text can cause the refusal.
  const struct {
    const char* what;
    std::string text;
    tilebox::KeyGroup group;
  } refused[] = {
      {"sealed with another key", "Game0.Novice.ColorCount = 3\n", tilebox::KeyGroup::kSettings},
      {"a text that does not parse", "Game0.Novice.ColorCount = }\n", tilebox::KeyGroup::kGrush},
      {"a colour count that divides by zero", "Game2.Master.ColorCount = 0\n", tilebox::KeyGroup::kGrush},
      {"a reveal interval of zero", "Game2.Novice.AddTimeMin = 0\n", tilebox::KeyGroup::kGrush},
  };
  for (const auto& r : refused) {
    WriteSealed(kRuleFile, r.text, r.group);
    // Only the result is checked, not what a refused load leaves in the store.
    EXPECT_FALSE(LoadRuleFile(kRuleFile, store)) << r.what;
  }
  // A damaged container: its checksum no longer matches.
  WriteSealed(kRuleFile, "Game1.Expert.ColorCount = 3\n");
  std::string bytes = tilebox::test::ScratchFolder::Read(kRuleFile);
  // Flipping one bit changes the byte whatever its value was, and the sealed text is one accepted
  // above, so the damage alone explains the refusal.
  bytes[3] = char(bytes[3] ^ 0x40);
  tilebox::test::ScratchFolder::Write(kRuleFile, bytes);
  EXPECT_FALSE(LoadRuleFile(kRuleFile, store));
}

TEST(RuleFiles, TheDemoFileReadsIntoItsStore) {
  tilebox::test::ScratchFolder folder;
  OConfig store;
  EXPECT_FALSE(LoadFamilyFile(kDemoFile, store));
  WriteSealed(kDemoFile, "demo1.data_count = 0\ndemo1.game_kind = 1\n");
  ASSERT_TRUE(LoadFamilyFile(kDemoFile, store));
  // The part of a key before the dot names its section.
  EXPECT_TRUE(store.HasSection("demo1"));
  EXPECT_FALSE(store.HasSection("demo0"));
  // Sealed properly but without an equals sign, so the refusal comes from parsing the text.
  WriteSealed(kDemoFile, "demo1 data count\n");
  EXPECT_FALSE(LoadFamilyFile(kDemoFile, store));
}

}  // namespace
}  // namespace SpaceGRush
