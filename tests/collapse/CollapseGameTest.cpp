// Tests of the Collapse mode: starting rows, the next row and its push, the row time, bonus pieces, demo, save and load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/CollapseGame.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;
using SpaceCollapse::CCollapseGame;

// Each test gets its own family rules, screen and game, and the random generator is seeded again,
// so results repeat from run to run. The game is declared last: members are built in order and
// destroyed in reverse, so the family, rules and screen it works with exist before it and outlive
// it.
class CollapseGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    family.ruleReader = &rules;
    // A base of 900 with a step of 100 gives the falling sequence 900, 800 and so on down to 300,
    // a third of the base, where the next push restarts it.
    family.timeBuildLine = 900;
    family.timeBuildLineStep = 100;
    // This threshold separates the two scoring rules: a group of two pays its square, a group of
    // three or more pays three times its square.
    family.collapseBonusFragments = 3;
    family.collapseDelayShowBonusEffect = 40;
    family.collapseSpeedShowBonusEffect = 2.0;
    AttachWithPictures(game, &screen);
    tilebox::SeedRand(7);
  }
  // A game on a w x h board whose next row starts empty.
  void Start(unsigned w, unsigned h) {
    ASSERT_TRUE(game.Init(w, h));
    game.NewGame();
  }
  // The board set to the rows, as a game in progress with an empty next row.
  void Play(const Rows& rows) {
    // The width is taken from the first string, so the list must not be empty and its strings must
    // be equally long. Start deals pieces of its own, so the wanted board is set after it; the
    // score is then zeroed so that tests can compare exact points.
    Start(unsigned(rows[0].size()), unsigned(rows.size()));
    SetBoard(game, rows);
    family.scores = 0;
  }
  // One update long enough to complete the next row and push it.
  void CompleteAndPush() { game.Update(game.timeFragStep * (int(game.map.width) + 1)); }
  Rows Marked() const { return MarkedRows(game); }
  CGlobal family;
  // Both chances are 0, so no bonus piece turns up by chance in a test that counts colours or
  // groups. A test that wants them replaces the text before calling Start.
  SpaceCollapse::CRuleTextReader rules{"CollapseGame.Probability.begin = 0\nCollapseGame.Probability.end = 0\n"};
  FakeScreen screen;
  CCollapseGame game{family};
};

TEST_F(CollapseGameTest, ANewGameFillsTheLowerTwoFifthsAndPlacesTheRowMarkers) {
  Start(10, 5);
  // Cells are numbered row by row from the top, so on a 10 x 5 board cell 30 begins the fourth row
  // and the two lowest rows are filled.
  for (unsigned i = 0; i < game.map.size; ++i) EXPECT_EQ(game.map.At(int(i)) != nullptr, i >= 30) << i;
  EXPECT_EQ(screen.markers.size(), 2u);
  EXPECT_EQ(game.timeBuildLine, 900);
  // The row time is shared out among the columns: 900 / 10 = 90 for each piece.
  EXPECT_EQ(game.timeFragStep, 90);
  EXPECT_EQ(game.rowLength, 0);
  EXPECT_TRUE(screen.PanelShown());
}

TEST_F(CollapseGameTest, TheNextRowGrowsAPieceATimeAndIsPushedOnePieceTimeAfterItIsComplete) {
  Start(10, 5);
  // One unit short of the piece time of 90 must add nothing; the single unit that follows
  // completes it, which shows that time is carried over between updates.
  game.Update(89);
  EXPECT_EQ(game.rowLength, 0);
  game.Update(1);
  EXPECT_EQ(game.rowLength, 1);
  game.Update(90 * 9);
  EXPECT_EQ(game.rowLength, 10);
  EXPECT_EQ(game.rowAdded, 0);
  // The tenth piece arrives at 900 but the push only at 990, leaving the player one more piece
  // time with the complete row.
  game.Update(90);
  EXPECT_EQ(game.rowAdded, 1);
  EXPECT_EQ(game.rowLength, 0);
  EXPECT_EQ(game.timeBuildLine, 800);
  EXPECT_EQ(game.timeFragStep, 80);
  // The two starting rows have moved up by one and the new row lies beneath them, so the filled
  // cells now begin at 20 instead of 30.
  for (unsigned i = 0; i < game.map.size; ++i) EXPECT_EQ(game.map.At(int(i)) != nullptr, i >= 20) << i;
  ExpectClipsOnCells(game);
  // A long pause builds the whole row at once but pushes one row only.
  game.Update(100000);
  EXPECT_EQ(game.rowAdded, 2);
  EXPECT_EQ(game.rowLength, 0);
}

TEST_F(CollapseGameTest, APushIntoAnOccupiedTopRowEndsTheGameWithoutPushing) {
  // A single piece in the top row is enough to block the push, even though the cell beside it is
  // empty.
  Play({"1.", "23", "45"});
  const Rows before = Board(game);
  CompleteAndPush();
  EXPECT_TRUE(game.finished);
  EXPECT_EQ(game.rowAdded, 0);
  // The refused row stays complete in the next row; it is neither dropped nor partly placed.
  EXPECT_EQ(game.rowLength, 2);
  EXPECT_EQ(Board(game), before);
  EXPECT_EQ(CCollapseGame::GameOverCode(), 2);
  // The window sees the flag for one update; clicks and hovers are refused meanwhile.
  game.Click(4);
  EXPECT_EQ(family.scores, 0);
  game.Update(1);
  EXPECT_FALSE(game.finished);
}

TEST_F(CollapseGameTest, TheRowTimeRestartsOneStepLowerEachCycleOverTwoGames) {
  // The board is tall so that the pushes of either game never reach its top: 40 starting rows and
  // 16 pushed ones fill 56 of 100.
  Start(2, 100);
  std::vector<int> times;
  for (int push = 0; push < 16; ++push) {
    CompleteAndPush();
    times.push_back(game.timeBuildLine);
  }
  // The 7th push restarts at 900 and the 14th at 800, each time after 300 was reached.
  EXPECT_EQ(times, (std::vector<int>{800, 700, 600, 500, 400, 300, 900, 800, 700, 600, 500, 400, 300, 800, 700, 600}));
  game.NewGame();
  EXPECT_EQ(game.timeBuildLine, 900);
  times.clear();
  for (int push = 0; push < 8; ++push) {
    CompleteAndPush();
    times.push_back(game.timeBuildLine);
  }
  // A new game begins at 900 again, but the count of restarts runs on: two were used in the first
  // game, so the 7th push here restarts at 900 - 2 * 100 = 700.
  EXPECT_EQ(times, (std::vector<int>{800, 700, 600, 500, 400, 300, 700, 600}));
  EXPECT_EQ(game.rowAdded, 8);
}

TEST_F(CollapseGameTest, BonusPiecesAreNeverFirstInARowNorSideBySide) {
  // The chance grows from begin to end as the board fills, so the full board set below gives the
  // end value of 1000.
  rules.text = "CollapseGame.Probability.begin = 0\nCollapseGame.Probability.end = 1000\n";
  Start(16, 14);
  int bonuses = 0;
  for (int row = 0; row < 50; ++row) {
    SetBoard(game, Rows(14, "0101010101010101"));
    game.timePassed = 0;
    // Sixteen piece times complete the row of 16 without the seventeenth that would push it, so
    // the pieces can still be examined in nextRow.
    game.Update(game.timeFragStep * 16);
    ASSERT_EQ(game.rowLength, 16);
    // Colours from 10 up are bonus pieces; lower ones are ordinary blocks.
    EXPECT_LT(game.nextRow[0]->colour, 10);
    for (int i = 1; i < 16; ++i) {
      const bool bonus = game.nextRow[std::size_t(i)]->colour >= 10;
      bonuses += bonus ? 1 : 0;
      if (bonus) {
        EXPECT_LT(game.nextRow[std::size_t(i - 1)]->colour, 10);
      }
    }
  }
  // Every slot after a block is a bonus at the full chance.
  EXPECT_GT(bonuses, 50 * 7);
  // An empty board gives no bonus at all.
  game.ClearBoard();
  game.timePassed = 0;
  game.Update(game.timeFragStep * 16);
  ASSERT_EQ(game.rowLength, 16);
  for (const auto& piece : game.nextRow) EXPECT_LT(piece->colour, 10);
}

TEST_F(CollapseGameTest, GroupsScoreSquareOrTripleWithAFloatingNumberAndAClearedBoardPaysPerRow) {
  Play({"0012", "3444"});
  game.Hover(0);
  // The panel shows the points in advance: two blocks are below the threshold of 3, so 2 * 2 = 4.
  EXPECT_EQ(screen.PanelValue(), 4);
  game.Click(0);
  EXPECT_EQ(family.scores, 4);
  EXPECT_EQ(screen.FloatingCount(), 0);
  RunToRest(game);
  game.Hover(5);
  // Three blocks reach the threshold: 3 * 3 * 3 = 27, the last factor being the tripling. With the
  // 4 from before, the score becomes 31.
  EXPECT_EQ(screen.PanelValue(), 27);
  game.Click(5);
  EXPECT_EQ(family.scores, 31);
  EXPECT_EQ(screen.FloatingCount(), 1);
  // The last group: its points, then 100 per board row as a second number.
  Play({"11", "11"});
  game.Click(0);
  // Four blocks pay 4 * 4 * 3 = 48, and the emptied board of two rows adds 2 * 100.
  EXPECT_EQ(family.scores, 48 + 200);
  EXPECT_EQ(screen.FloatingCount(), 2);
  // With no threshold every group is triple.
  family.collapseBonusFragments = 0;
  Play({"22.", "345"});
  game.Click(0);
  EXPECT_EQ(family.scores, 12);
}

TEST_F(CollapseGameTest, EachBonusKindMarksItsReachAndScoresTwoAPiece) {
  struct Case {
    const char* what;
    Rows board;
    int cell;
    Rows marked;
    int score;
  };
  // Cells marked x are those about to explode. The bomb reaches two cells each way, 25 cells in
  // the open and 9 in a corner. The row, column, lone-block and bomb kinds count the clicked bonus
  // itself, as in 3 * 2 = 6 for a row of three; the last two kinds pay only for the blocks, 4 * 2
  // = 8.
  const Case cases[] = {
      {"row", {"012", "3a4", "501"}, 4, {"...", "xxx", "..."}, 6},
      {"column", {"012", "3b4", "501"}, 4, {".x.", ".x.", ".x."}, 6},
      {"lone blocks", {"001", "2c3", "445"}, 4, {"..x", "xxx", "..x"}, 10},
      {"two lone-block bonuses: the clicked one goes", {"0c1", "2c3"}, 1, {"xxx", "x.x"}, 10},
      {"bomb, clipped at the corner", {"e11111", "111111", "111111", "111111"}, 0,
       {"xxx...", "xxx...", "xxx...", "......"}, 18},
      {"bomb in the middle", {"0000000", "0000000", "000e000", "0000000", "0000000"}, 17,
       {".xxxxx.", ".xxxxx.", ".xxxxx.", ".xxxxx.", ".xxxxx."}, 50},
      // The lone 4 under the bonus is no group of two with it.
      {"neighbours", {"00f11", "23452"}, 2, {"xx.xx", "....."}, 8},
      {"all groups", {"00g1", "2213"}, 2, {"xxx.", "xx.."}, 8},
  };
  for (const Case& c : cases) {
    Play(c.board);
    game.Click(c.cell);
    EXPECT_EQ(Marked(), c.marked) << c.what;
    EXPECT_EQ(family.scores, c.score) << c.what;
    EXPECT_TRUE(game.map.hasExplode) << c.what;
    RunToRest(game);
    for (unsigned i = 0; i < game.map.size; ++i) {
      const auto* piece = game.map.At(int(i));
      EXPECT_TRUE(piece == nullptr || !piece->exploding) << c.what;
    }
  }
}

TEST_F(CollapseGameTest, TurnOverAndRecolourMarkNothingAndScoreNothing) {
  Play({"0d", "12"});
  game.Click(1);
  // The board is turned by half a circle, so the cells 0, d, 1, 2 read backwards as 2, 1, d, 0,
  // and the used bonus leaves a gap. Only afterwards does the 2 fall into it.
  EXPECT_EQ(Board(game), (Rows{"21", ".0"}));
  EXPECT_EQ(family.scores, 0);
  RunToRest(game);
  EXPECT_EQ(Board(game), (Rows{".1", "20"}));
  ExpectClipsOnCells(game);
  // Alone on the board the turn-over clears it and pays the clear bonus.
  Play({"..", "d."});
  game.Click(2);
  EXPECT_EQ(game.CountPieces(), 0);
  // The turn-over itself pays nothing, so the 200 is purely the clear bonus for two rows.
  EXPECT_EQ(family.scores, 200);

  // The recolouring depends on the random generator, so the rules are checked over twenty seeds
  // rather than one lucky outcome.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    tilebox::SeedRand(seed);
    Play({"0123", "45h0"});
    const Rows before = Board(game);
    game.Click(6);
    EXPECT_EQ(Marked(), (Rows{"....", "..x."}));
    EXPECT_EQ(family.scores, 0);
    const Rows after = Board(game);
    int changed = 0;
    char from = 0, to = 0;
    for (int i = 0; i < 8; ++i) {
      const char was = before[std::size_t(i / 4)][std::size_t(i % 4)];
      const char now = after[std::size_t(i / 4)][std::size_t(i % 4)];
      if (was == now) continue;
      ++changed;
      // The character value 0 means that no change has been seen yet and differs from the digit
      // '0'. Each later change must start from the same colour as the first, so just one colour is
      // replaced.
      EXPECT_TRUE(from == 0 || from == was);
      from = was;
      to = now;
    }
    // The colour 0 stands on the board twice and the others once, so one or two cells may change.
    EXPECT_GE(changed, 1) << seed;
    EXPECT_NE(from, to) << seed;
    EXPECT_TRUE(to >= '0' && to <= '5') << seed;
  }
}

TEST_F(CollapseGameTest, HoverPreviewsABonusReachAndABlockClearsThePreviewFirst) {
  Play({"0a0", "112", "345"});
  // The return value is the size of a block group, so a bonus piece gives 0 even while its preview
  // is lit.
  EXPECT_EQ(game.Hover(1), 0);
  EXPECT_TRUE(game.previewShown);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(game.map.At(i)->highlighted, i < 3) << i;
  EXPECT_EQ(game.Hover(1), 0);
  // The group of 1s lies under the previewed row's neighbour: it is measured after the preview goes.
  EXPECT_EQ(game.Hover(3), 2);
  EXPECT_FALSE(game.previewShown);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(game.map.At(i)->highlighted, i == 3 || i == 4) << i;
  EXPECT_EQ(screen.PanelValue(), 4);
  // The recolour bonus shows nothing.
  Play({"0h", "11"});
  EXPECT_EQ(game.Hover(1), 0);
  EXPECT_FALSE(game.previewShown);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(game.map.At(i)->highlighted);
  // The neighbours' preview: groups of two only, then the bonus itself.
  Play({"00f11", "23452"});
  game.Hover(2);
  EXPECT_EQ(Board(game), (Rows{"00f11", "23452"}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(game.map.At(i)->highlighted, i < 5) << i;
}

TEST_F(CollapseGameTest, TheDemoClicksTheFirstBonusPieceElseTheLargestGroup) {
  Play({"0011", "3b11"});
  game.autoPlay = true;
  // The demo's waiting time is a counter in the family, set here to the brink so that the next
  // unit of time triggers a move. The column bonus is chosen although a group of four 1s is
  // available.
  family.counters.collapseDemoMove = 1300;
  game.Update(1);
  EXPECT_EQ(Marked(), (Rows{".x..", ".x.."}));
  RunToRest(game);
  Play({"0011", "3211"});
  game.timeFragStep = 100000;  // no row comes meanwhile
  game.autoPlay = true;
  family.counters.collapseDemoMove = 0;
  game.Update(1000);
  // The wait has reached 1299 and no move is made yet; two more units take it past 1300.
  game.Update(299);
  EXPECT_FALSE(game.map.hasExplode);
  game.Update(2);
  EXPECT_EQ(Marked(), (Rows{"..xx", "..xx"}));
}

TEST_F(CollapseGameTest, EachBonusKindShowsItsOwnPictureOfTheBonusTable) {
  // The bonus table: b0-b5, the four colour-cycling pictures, b6, b7; each picture a colour of its own.
  PictureTable table(12);
  game.Attach(&screen, nullptr, table.entries.data(), 10, 10, 580, 580);
  Start(4, 2);
  OConfig store;
  game.Save(store);
  struct Case {
    int kind, entry;
  };
  const Case cases[] = {{10, 0}, {15, 5}, {16, 10}, {17, 11}};
  // The bonus kinds are planted through a saved game: -1 empties the upper four cells and the
  // lower four get one kind each. Loading then has to choose their pictures.
  for (int i = 0; i < 8; ++i) store.SetInt((std::to_string(i) + ".color").c_str(), i < 4 ? -1 : cases[i - 4].kind);
  ASSERT_TRUE(game.Load(store));
  for (int i = 4; i < 8; ++i) {
    const auto& clip = *game.map.At(i)->clip;
    ASSERT_FALSE(clip.frames.empty()) << i;
    // The picture of table entry e is filled with 0x100000 * (e + 1), so one pixel tells which
    // entry was used: kind 16 must show 0xB00000, entry 10, having skipped the four colour-cycling
    // pictures.
    EXPECT_EQ(clip.frames[0]->GetPixel(1, 1), 0x100000 * (cases[i - 4].entry + 1)) << "kind " << cases[i - 4].kind;
  }
}

TEST_F(CollapseGameTest, PauseHidesTheBoardAndTheNextRow) {
  Start(4, 5);
  game.Update(game.timeFragStep * 2);
  ASSERT_EQ(game.rowLength, 2);
  game.ShowPieces(false);
  for (const auto& piece : game.map.cells) EXPECT_TRUE(piece == nullptr || !piece->clip->visible);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(game.nextRow[std::size_t(i)]->clip->visible);
  game.ShowPieces(true);
  for (const auto& piece : game.map.cells) EXPECT_TRUE(piece == nullptr || piece->clip->visible);
}

TEST_F(CollapseGameTest, ASavedGameComesBackWithItsRowTimesAndNextRow) {
  Start(5, 4);
  CompleteAndPush();
  SetBoard(game, {".....", "0a12.", "33334", "b0125"});
  family.scores = 77;
  game.Update(game.timeFragStep * 3);
  // A bonus colour is put into the unfinished row to show that such pieces survive saving there as
  // well as on the board.
  game.nextRow[1]->colour = 13;
  OConfig store;
  game.Save(store);

  CCollapseGame loaded{family};
  AttachWithPictures(loaded, &screen);
  // Both games share the family, so the score is wiped first; otherwise the old 77 would still be
  // there even if loading did not restore it.
  family.scores = 0;
  ASSERT_TRUE(loaded.Load(store));
  EXPECT_EQ(family.scores, 77);
  EXPECT_EQ(loaded.timeBuildLine, game.timeBuildLine);
  EXPECT_EQ(loaded.timeFragStep, game.timeFragStep);
  EXPECT_EQ(loaded.timePassed, game.timePassed);
  EXPECT_EQ(loaded.rowLength, 3);
  EXPECT_EQ(loaded.rowAdded, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.nextRow[std::size_t(i)]->colour, game.nextRow[std::size_t(i)]->colour);
  EXPECT_EQ(loaded.nextRow[3], nullptr);
  RunToRest(loaded);
  EXPECT_EQ(Board(loaded), (Rows{".....", "0a12.", "33334", "b0125"}));
  // It plays on: the row completes and is pushed.
  loaded.Update(loaded.timeFragStep * 3);
  // Three of five pieces were saved, so two piece times complete the row and the third pushes it.
  EXPECT_EQ(loaded.rowAdded, 2);
  EXPECT_EQ(loaded.map.At(15)->colour, game.nextRow[0]->colour);
  EXPECT_EQ(loaded.map.At(16)->colour, 13);
}

TEST_F(CollapseGameTest, ASaveWithAMissingOrImpossibleRowValueIsRefused) {
  Start(5, 4);
  game.Update(game.timeFragStep * 2);
  {
    OConfig store;
    game.Save(store);
    CCollapseGame loaded{family};
    AttachWithPictures(loaded, &screen);
    // The untouched save loads, so each refusal below comes from the one value that was changed.
    ASSERT_TRUE(loaded.Load(store));
  }
  struct Case {
    const char* key;
    int value;
  };
  // The values lie just outside what is accepted: a row length of 6 on a width of 5, a colour of
  // 18 when the last bonus kind is 17, or -1 for a piece that the row length says exists.
  for (const Case c : {Case{"timeBuildLine", -1}, Case{"timeBuildLine", 0}, Case{"timeFragStep", -1},
                       Case{"timeFragStep", 0}, Case{"timePassed", -1}, Case{"rowLength", -1},
                       Case{"rowLength", 6}, Case{"rowAdded", -2}, Case{"n0.color", 9}, Case{"n1.color", 18},
                       Case{"n1.color", -1}, Case{"3.color", 7}, Case{"width", 3}}) {
    OConfig store;
    game.Save(store);
    store.SetInt(c.key, c.value);
    CCollapseGame loaded{family};
    AttachWithPictures(loaded, &screen);
    EXPECT_FALSE(loaded.Load(store)) << c.key << " " << c.value;
    // A refused load must leave no half-read game behind: neither pieces on the board nor a
    // started next row.
    EXPECT_EQ(loaded.CountPieces(), 0) << c.key;
    EXPECT_EQ(loaded.rowLength, 0) << c.key;
  }
}

TEST_F(CollapseGameTest, BonusPiecesOfOneKindSideBySideLightAsAGroupWithoutAPreview) {
  Play({"....", "a1..", "a2..", "0011"});
  // Two row bonuses one above the other form a group, which takes the place of the preview, but
  // the size returned is still 0.
  EXPECT_EQ(game.Hover(4), 0);
  EXPECT_FALSE(game.previewShown);
  EXPECT_TRUE(game.map.At(4)->highlighted);
  EXPECT_TRUE(game.map.At(8)->highlighted);
  EXPECT_FALSE(game.map.At(5)->highlighted);  // not the row of the row bonus
  // A lone bonus piece shows its preview.
  Play({"....", "01..", "a2..", "0011"});
  game.Hover(8);
  EXPECT_TRUE(game.previewShown);
  EXPECT_TRUE(game.map.At(9)->highlighted);
}

}  // namespace
}  // namespace collapse_test
