// Tests of the cubes and the animated field: stops and fades, the prototypes, flights and slides on a screen, removal, sparks.
#include "games/facetrun/GameField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "BoardFixture.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "engine/Star.h"
#include "games/facetrun/Cube.h"
#include "games/facetrun/Global.h"
#include "platform/Host.h"
#include "support/ScratchFolder.h"
#include "tests/engine/ScreenFixtures.h"

namespace facetrun_test {
namespace {

using SpaceFacetRun::ACube;
using SpaceFacetRun::AGameField;
using SpaceFacetRun::cubePrototypes;
using SpaceFacetRun::facetRunGlobals;
using SpaceFacetRun::kAdvancedMix;

// The flat colour of a cube picture of a set and colour.
int PictureColour(int set, int colour) { return 0x102040 + set * 0x200000 + colour * 0x000810; }

// The cube pictures as the family reads them: frame 0 over black, frame 1 over white (here opaque).
bool WriteCubePictures(int sets) {
  // The path is relative, so the pictures land under whatever directory is current; the tests that
  // call this set up a ScratchFolder first.
  std::filesystem::create_directories("clp/tumbletile");
  bool ok = true;
  for (int set = 0; set < sets; ++set) {
    for (int colour = 1; colour <= 6; ++colour) {
      tilebox::ClipFileWriter writer;
      std::vector<tilebox::ClipFrame> frames;
      for (int f = 0; f < 2; ++f) {
        OBitmap picture(40, 40);
        // Both frames get the same flat colour: a pixel that looks the same over black and over
        // white lets no background through. Set 2, colour 1 gives 0x102040 + 0x400000 + 0x000810 =
        // 0x502850.
        picture.fillColor = PictureColour(set, colour);
        picture.Fill(nullptr);
        tilebox::ClipFrame frame;
        frame.image = writer.AddImage(picture);
        frames.push_back(frame);
      }
      writer.AddSequence(std::move(frames));
      // The file name is the set digit, then the colour digit, so set 2 and colour 1 make 21.clp.
      // Write stands before the && so that it still runs after an earlier picture has failed.
      ok = writer.Write("clp/tumbletile/" + std::to_string(set) + std::to_string(colour) + ".clp") && ok;
    }
  }
  return ok;
}

// One step of the screen as a sliding-gem game makes it: one 30 ms frame.
void Step(ACube& cube) {
  cube.Move(1.0, nullptr);
  cube.Animate(30);
}

// Exercises single cubes and the shared prototypes, which are global: each test starts from reset
// globals and frees the prototypes at its end, so that none reach the next test.
class CubeTest : public ::testing::Test {
 protected:
  void SetUp() override { facetRunGlobals.Reset(); }
  void TearDown() override { SpaceFacetRun::FreeCubeSet(); }
  tilebox::testing::HeadlessScreenHost env;
};

TEST_F(CubeTest, AMovingCubeStopsExactlyOnItsTarget) {
  struct Case {
    double start, speed, target;
    int frames;  // until it has stopped
  };
  const Case cases[] = {
      {0, 10, 25, 2},    // the step that would pass the target lands on it
      {0, 40, 25, 0},    // faster than the whole distance
      {0, 10, 30, 3},    // a step onto the target itself moves normally, the stop comes after
      {100, -9, 10, 10},  // upward
  };
  for (const Case& c : cases) {
    ACube cube;
    cube.y = c.start;
    cube.vy = c.speed;
    cube.targetY = c.target;
    // The stop is decided here, one step ahead, and not in Move. From 0 at speed 10 towards 25,
    // frames one and two move to 10 and 20, and the second Animate sees that 30 would pass 25 and
    // lands the cube there. At speed 40 this first call already does it, hence 0 frames.
    cube.Animate(30);
    int frames = 0;
    // The cap of 100 turns a cube that never stops into a failed count instead of a hang.
    while (cube.IsMoving() && frames < 100) {
      Step(cube);
      ++frames;
    }
    EXPECT_DOUBLE_EQ(cube.y, c.target) << c.start << " at " << c.speed;
    EXPECT_EQ(frames, c.frames) << c.start << " at " << c.speed;
    EXPECT_FALSE(cube.IsMovingHorizontally());
  }
}

TEST_F(CubeTest, FadesEndExactlyAtTheirLimitAndStop) {
  struct Case {
    int start, step, end;
  };
  // 250 + 20 and 3 - 10 overshoot and are cut to 255 and 0, while 250 - 10 = 240 is short of a
  // limit and must keep its step. A start of -1 with a negative step also ends at 0.
  for (const Case c : {Case{250, 20, 255}, Case{3, -10, 0}, Case{250, -10, 240}, Case{-1, -5, 0}}) {
    ACube cube;
    cube.SetTransparency(c.start);
    cube.fadeStep = c.step;
    cube.Animate(30);
    EXPECT_EQ(cube.transparency, c.end) << c.start << " by " << c.step;
    EXPECT_EQ(cube.fadeStep, c.end == 0 || c.end == 255 ? 0 : c.step);
  }
}

// A cube standing opaque on a screen rests; a fade started then (a removal's) runs all the same.
TEST_F(CubeTest, ACubeAtRestFadesWhenAFadeStarts) {
  OEngine screen(&env.window, 0, 0, 200, 200);
  screen.redrawMode = kRedrawDirty;
  auto* cube = new ACube;
  tilebox::testing::LoadLooks(*cube, 1, 1, 38, 38);
  cube->SetTransparency(0);
  cube->fadeStep = 0;
  screen.AddClip(cube);
  screen.Show(nullptr);
  screen.RedrawAll();
  for (int tick = 0; tick < 3; ++tick) screen.Tick(30);
  // Without this check the test could pass on a cube that had never come to rest, and so prove
  // nothing about waking it.
  ASSERT_NE(cube->resting, 0);
  cube->SetFadeStep(20);
  for (int tick = 0; tick < 3; ++tick) screen.Tick(30);
  // Three ticks of 20 each; a cube still skipped as resting would have stayed at 0.
  EXPECT_EQ(cube->transparency, 60);
}

TEST_F(CubeTest, PrototypesAreThirtyEightPixelsFromTheChosenSetsAndCopiesAreOpaqueAtOnce) {
  tilebox::test::ScratchFolder folder;
  ASSERT_TRUE(WriteCubePictures(3));
  // The list is indexed by colour - 1: colour 1 comes from set 2, colour 2 from set 1, and the
  // colours past its end fall back to set 0.
  SpaceFacetRun::LoadCubeSet({2, 1});
  ASSERT_EQ(cubePrototypes.size(), 6u);
  for (int colour = 1; colour <= 6; ++colour) {
    const ACube& prototype = *cubePrototypes[std::size_t(colour - 1)];
    EXPECT_EQ(prototype.colour, colour);
    // The file's two frames, over black and over white, are one look of the cube, so a single
    // frame remains.
    ASSERT_EQ(prototype.frames.size(), 1u);
    EXPECT_EQ(prototype.width, SpaceFacetRun::kCubeSize);
    EXPECT_EQ(prototype.height, SpaceFacetRun::kCubeSize);
    const int set = colour == 1 ? 2 : colour == 2 ? 1 : 0;
    EXPECT_EQ(prototype.frames[0]->GetPixel(19, 19), PictureColour(set, colour)) << "colour " << colour;
  }
  auto cube = SpaceFacetRun::MakeCube(4);
  EXPECT_EQ(cube->colour, 4);
  cube->Animate(30);
  EXPECT_EQ(cube->transparency, 0);
  EXPECT_FALSE(SpaceFacetRun::cubesFading);
}

TEST_F(CubeTest, AMissingPictureEndsTheProgramWithItsName) {
  tilebox::test::ScratchFolder folder;
  // Only set 0 exists. Colours 1 and 2 can be found, and the load fails at colour 3, which asks
  // for set 4 and therefore for 43.clp.
  ASSERT_TRUE(WriteCubePictures(1));
  int code = -1;
  const auto previous = platform::SetFatalExitHook([&](int exitCode) {
    code = exitCode;
    // Throwing leaves LoadCubeSet at the point where the program would have ended, without ending
    // the test process.
    throw std::runtime_error("exit");
  });
  EXPECT_THROW(SpaceFacetRun::LoadCubeSet({0, 0, 4}), std::runtime_error);
  // The hook refers to the local variable code, so it must not stay installed after this test.
  platform::SetFatalExitHook(previous);
  EXPECT_EQ(code, 255);
  EXPECT_TRUE(cubePrototypes.empty());
  ASSERT_FALSE(env.host.MessageBoxes().empty());
  EXPECT_NE(env.host.MessageBoxes().back().text.find("Error: file clp/tumbletile/43.clp not found!"), std::string::npos);
}

class AnimatedFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    facetRunGlobals.Reset();
    SpaceFacetRun::launcherWidth = 31;
    SpaceFacetRun::launcherHeight = 31;
    tilebox::SeedRand(3);
    screen.redrawMode = kRedrawNone;
    ASSERT_TRUE(tilebox::testing::LoadLooks(spark, 6, 2, 4, 4));
    SpaceFacetRun::cubeSparkClip = &spark;
    // The screen takes only clips with pictures.
    for (int colour = 1; colour <= 6; ++colour) {
      auto prototype = std::make_unique<ACube>();
      ASSERT_TRUE(tilebox::testing::LoadLooks(*prototype, 1, 1, 38, 38));
      prototype->colour = colour;
      cubePrototypes.push_back(std::move(prototype));
    }
  }
  void TearDown() override {
    // The field goes first, while the screen that holds its cubes is still there; then the
    // prototypes, and last whatever clips are left, such as sparks.
    field.reset();
    SpaceFacetRun::FreeCubeSet();
    screen.RemoveAll(true);
    facetRunGlobals.Reset();
  }
  // Frames of the game, the field first, until its move has ended; the frames it took.
  int RunMove(int limit = 500) {
    int frames = 0;
    while (field->moveInProgress && frames < limit) {
      field->Tick();
      screen.Tick(30);
      ++frames;
    }
    EXPECT_LT(frames, limit) << "the move never ended";
    return frames;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      field->Tick();
      screen.Tick(30);
    }
  }
  int CubesOnScreen() const {
    int n = 0;
    // The screen's list mixes cubes, sparks and other clips, so they are told apart by their
    // dynamic type.
    for (OClip* clip : screen.clips) n += dynamic_cast<ACube*>(clip) != nullptr ? 1 : 0;
    return n;
  }
  int SparksOnScreen() const {
    int n = 0;
    for (OClip* clip : screen.clips) n += dynamic_cast<AStar*>(clip) != nullptr ? 1 : 0;
    return n;
  }
  // Every cube stands still on its cell with the rules' colour, and no other cube is on the screen.
  void ExpectCubesOnCells() const {
    int cubes = 0;
    for (int cell = 0; cell < SpaceFacetRun::kCellCount; ++cell) {
      const ACube* cube = field->cells[std::size_t(cell)].get();
      // A failed ASSERT leaves only this helper; the test that called it carries on.
      ASSERT_EQ(cube != nullptr ? cube->colour : 0, field->rules.cells[std::size_t(cell)]) << "cell " << cell;
      if (cube == nullptr) continue;
      ++cubes;
      const CellPos p = CellPosition(cell);
      EXPECT_DOUBLE_EQ(cube->x, AGameField::CellX(p.col)) << "cell " << cell;
      EXPECT_DOUBLE_EQ(cube->y, AGameField::CellY(p.row)) << "cell " << cell;
      EXPECT_FALSE(cube->IsMoving());
      EXPECT_TRUE(screen.ContainsClip(cube));
    }
    // Cubes that are fading out have left their cells but are still on the screen, so they are
    // added to the count.
    EXPECT_EQ(CubesOnScreen(), cubes + int(field->dyingCubes.size()));
  }
  // Goes through Save and Load because writing to the rules alone would leave the cubes on the
  // screen as they were; the load rebuilds them from the stored cells.
  void Lay(const Rows& rows) {
    SetInterior(field->rules, rows);
    OConfig store;
    field->rules.Save(store);
    ASSERT_TRUE(field->Load(store));
  }

  tilebox::testing::HeadlessScreenHost env;
  OEngine screen{&env.window, 0, 0, 800, 600};
  OClip spark;
  // Declared after the screen because it is built with the screen's address.
  std::unique_ptr<AGameField> field = std::make_unique<AGameField>(&screen, kAdvancedMix, 0);
};

TEST_F(AnimatedFieldTest, CellsStandOnTheBoardBesideTheLaunchers) {
  // With launchers 31 wide and high, column 1 starts at x = 92 and row 11 at y = 471.
  EXPECT_DOUBLE_EQ(AGameField::CellX(1), 38 + 12 + 31 + 11);
  EXPECT_DOUBLE_EQ(AGameField::CellY(11), 11 * 38 + 11 + 31 + 11);
}

TEST_F(AnimatedFieldTest, TheShotFliesAndSlidesToTheCellsTheRulesChose) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Lines are read from the launching side. A lone cube is pushed on until it meets another cube
  // or the far wall: in "...1...2..." the 1 slides from index 3 to 6 and the shot stops behind it
  // at 5. In "...12......" the 1 has no room, so the shot stops in front of it.
  const Case cases[] = {
      {"...........", "..........6"}, {"...12......", "..612......"}, {"...1...2...", ".....612..."},
      {".1.........", ".........61"}, {"..........1", ".........61"}, {"1.2........", "612........"},
  };
  for (const int side : kSides) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.before << ", side " << side);
      field->rules.cells.fill(0);
      SetLine(field->rules, side, 6, c.before);
      field->rules.cells[std::size_t(CellIndex(1, 1))] = 1;  // a stored board is never empty
      OConfig store;
      field->rules.Save(store);
      ASSERT_TRUE(field->Load(store));
      // No start line contains colour 6, so the shot finds no cube of its own colour to join and
      // the whole line can be compared.
      field->rules.CurrentColour(side) = 6;
      field->rules.VV = 9;
      const CellPos launch = LaunchCell(side, 6);
      field->Shoot(side, launch.row, launch.col);
      ASSERT_TRUE(field->moveInProgress);
      ASSERT_NE(field->shotCube, nullptr);
      RunMove();
      EXPECT_EQ(field->shotCube, nullptr);
      EXPECT_EQ(Line(field->rules, side, 6), c.after);
      ExpectCubesOnCells();
    }
  }
}

TEST_F(AnimatedFieldTest, LaunchesDuringAMoveOrIntoABlockedLineDoNothing) {
  // Row 1 has its first cell taken and no gap behind it, so a shot from the left can neither enter
  // nor push. Row 5 is empty and accepts one.
  Lay({"12"});
  field->Shoot(kLeft, 1, 0);
  EXPECT_FALSE(field->moveInProgress);
  EXPECT_EQ(field->shotCube, nullptr);
  field->Shoot(kLeft, 5, 0);
  ASSERT_TRUE(field->moveInProgress);
  const ACube* shot = field->shotCube.get();
  field->Shoot(kTop, 0, 5);
  EXPECT_EQ(field->shotCube.get(), shot);
  RunMove();
  ExpectCubesOnCells();
}

TEST_F(AnimatedFieldTest, ARemovedGroupFadesOutThenTheBoardIsSettled) {
  for (const bool effect : {false, true}) {
    SCOPED_TRACE(effect ? "with the explosion effect" : "without it");
    facetRunGlobals.explodeEffect = effect;
    Lay({"111.......2", "", "", "", "", "", "", "", "", "", "2.......1"});
    field->rules.CurrentColour(kBottom) = 1;
    // The shot flies up column 4 to row 1 and lands beside the three 1s, making the group of four
    // that is removed.
    field->Shoot(kBottom, 13, 4);
    RunMove();
    EXPECT_EQ(field->dyingCubes.size(), 4u);
    EXPECT_EQ(SparksOnScreen(), effect ? 4 * 15 : 0);
    int frames = 0;
    // RunMove has already taken the first fade step, so this counts the other twelve and the frame
    // that drops the cubes.
    while (!SpaceFacetRun::boardSettled && frames < 100) {
      Frames(1);
      ++frames;
    }
    // Thirteen steps of the fade, the first in the frame of the landing; dropped at the next frame.
    EXPECT_EQ(frames, 13);
    EXPECT_TRUE(field->dyingCubes.empty());
    ExpectCubesOnCells();
    Frames(40);
    EXPECT_EQ(SparksOnScreen(), 0) << "the sparks die out";
  }
}

TEST_F(AnimatedFieldTest, ANewLayoutAndNewCubesFadeIn) {
  facetRunGlobals.explodeEffect = true;
  field->Fill();
  EXPECT_EQ(CubesOnScreen(), 61);
  EXPECT_EQ(field->cells[std::size_t(CellIndex(1, 1))]->transparency, 250);
  EXPECT_GT(SparksOnScreen(), 0) << "a fading layout sparkles";
  int frames = 0;
  do {
    Frames(1);
    ++frames;
  } while (SpaceFacetRun::cubesFading && frames < 100);
  // From 250 down to 0 in 25 frames is 10 a frame.
  EXPECT_EQ(frames, 25) << "25 frames of fading in";
  EXPECT_EQ(field->cells[std::size_t(CellIndex(1, 1))]->transparency, 0);
  ExpectCubesOnCells();

  field->rules.NewCubes = 10;
  field->AddNewCubes(nullptr);
  EXPECT_TRUE(SpaceFacetRun::cubesFading);
  EXPECT_EQ(CubesOnScreen(), 71);
  Frames(11);
  EXPECT_FALSE(SpaceFacetRun::cubesFading);
  ExpectCubesOnCells();
}

TEST_F(AnimatedFieldTest, ARefillAndALoadReplaceTheCubesOnTheScreen) {
  Lay({"1.2.3.4.5.6"});
  // 121 is the whole 11 by 11 board, more than the 115 cells that the six cubes leave free.
  field->rules.NewCubes = 121;
  field->AddNewCubes(nullptr);
  Frames(12);
  ExpectCubesOnCells();
  EXPECT_GE(CubesOnScreen(), 120);

  OConfig store;
  field->rules.cells.fill(0);
  field->rules.cells[std::size_t(CellIndex(6, 6))] = 3;
  field->rules.Save(store);
  ASSERT_TRUE(field->Load(store));
  EXPECT_EQ(CubesOnScreen(), 1);
  // A loaded cube stands at -1, not at the 0 where a finished fade ends; both are opaque.
  EXPECT_EQ(field->cells[std::size_t(CellIndex(6, 6))]->transparency, -1) << "opaque, not fading";
  ExpectCubesOnCells();
}

TEST_F(AnimatedFieldTest, AFieldTakesItsCubesWithItMidFlight) {
  Lay({"1.2.3.4.5.6", "", "", "", "..222"});
  field->rules.CurrentColour(kLeft) = 2;
  field->Shoot(kLeft, 5, 0);
  Frames(3);
  // Makes sure the shot is still flying, so that the reset has to take away the shot cube as well
  // as those standing on cells.
  ASSERT_TRUE(field->moveInProgress);
  field.reset();
  EXPECT_EQ(CubesOnScreen(), 0);
}

}  // namespace
}  // namespace facetrun_test
