// Tests of the tile-collapse family window on the headless shell: the Collector entry, play, autosave, demo, skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/ClipNum.h"
#include "engine/ClipString.h"
#include "engine/Clip.h"
#include "engine/RadioGroup.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollapseFamily.h"
#include "games/collapse/CollapseGame.h"
#include "games/collapse/CollapseOptionsWnd.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"
#include "games/collapse/MyGame.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/ShellFieldScreen.h"
#include "games/collapse/TurnGame.h"
#include "shell/SavedGameState.h"
#include "shell/ShellFixture.h"
#include "tools/generator/Build.h"
#include "tools/generator/InterfaceArt.h"

namespace {

using SpaceCollapse::AMyGame;

// The family's picture files, small: two flat frames each, as the loader expects of pieces.
bool WriteFamilyData() {
  bool ok = true;
  for (int skin = 0; skin < 6; ++skin) {
    for (int colour = 1; colour <= 6; ++colour) {
      ok = tilebox::test::WriteLooks("clp/tumbletile/" + std::to_string(skin) + std::to_string(colour) + ".clp", 0, 2,
                                     40, 40) && ok;
    }
  }
  for (const char* name : {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "cb0", "cb1", "cb2", "cb3", "cb4"}) {
    ok = tilebox::test::WriteLooks(std::string("clp/tumbletile/") + name + ".clp", 0, 2, 40, 40) && ok;
  }
  return tilebox::test::WriteLooks("clp/tumbletile/p1.clp", 0, 1, 580, 5) && ok;
}

// The pack's letter fonts as the generator draws them, written where the shell loads its fonts from.
void WriteGeneratedFonts() {
  for (const auto& font : tilebox::generator::FontClips()) {
    const std::vector<std::uint8_t> bytes = tilebox::generator::ClipFileBytes(font);
    std::ofstream out(font.path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}

// Columns from `left` to `right`, both included.
struct Span {
  int left = 1 << 20;
  int right = -1;
};

// The inside of the side panel's boxes across, as the family's background draws them: along a row
// of the panel's lower box (the bottom eighth of the picture), the run of its evenly shaded inside
// from the panel's middle out to the rim on either side.
Span PanelBoxInside() {
  for (const auto& clip : tilebox::generator::ShellClips()) {
    if (clip.path != "clp/jp8.clp") continue;
    const auto& image = clip.images.at(0).image;
    const int row = image.height * 7 / 8;
    auto even = [&](int a, int b) {
      const std::uint32_t p = image.argb[std::size_t(row * image.width + a)];
      const std::uint32_t q = image.argb[std::size_t(row * image.width + b)];
      for (int shift : {0, 8, 16}) {
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 3) return false;
      }
      return true;
    };
    Span inside;
    inside.left = inside.right = image.width - image.width / 8;
    while (inside.left > 0 && even(inside.left - 1, inside.left)) --inside.left;
    while (inside.right + 1 < image.width && even(inside.right + 1, inside.right)) ++inside.right;
    return inside;
  }
  return {};
}

// Where a clip is drawn across: its picture's cell, and its ink (its half-opaque pixels).
struct Drawn {
  Span cell, ink;
};

// The shown clips of the screen whose pictures are glyphs of the font, standing on the line from
// y (a letter stands up to a fifth of the font's height above or below it), left to right.
std::set<const void*> GlyphPictures(const OClip& font) {
  std::set<const void*> glyphs;
  for (const OClip* glyph : font.sequences) {
    for (const OBitmap* frame : glyph->frames) glyphs.insert(frame->data);
  }
  return glyphs;
}

std::vector<Drawn> GlyphsOnLine(const OEngine& screen, const OClip& font, int y) {
  const std::set<const void*> glyphs = GlyphPictures(font);
  std::vector<Drawn> drawn;
  for (const OClip* clip : screen.clips) {
    const OBitmap* picture = clip->layers.empty() ? nullptr : clip->layers[0];
    if (!clip->visible || picture == nullptr || glyphs.count(picture->data) == 0) continue;
    if (std::abs(clip->y - y) > 0.2 * font.height) continue;
    const int left = int(clip->x) + picture->offsetX;
    Drawn d;
    d.cell = {left, left + picture->Width() - 1};
    for (int py = 0; py < picture->Height(); ++py) {
      for (int px = 0; px < picture->Width(); ++px) {
        if (*picture->MaskAt(px, py) >= 128) continue;
        d.ink.left = std::min(d.ink.left, left + px);
        d.ink.right = std::max(d.ink.right, left + px);
      }
    }
    drawn.push_back(d);
  }
  std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.cell.left < b.cell.left; });
  return drawn;
}

// Rows from `top` to `bottom`, both included.
struct Rows {
  int top = 1 << 20;
  int bottom = -1;
};

// The rows a letter inks (its half-opaque pixels) when it stands at its home: a letter trembles
// only up and to the left of it, so no row below these is ever inked.
void AddInkRowsAtHome(const OClip& letter, Rows& rows) {
  const OBitmap* picture = letter.layers.empty() ? nullptr : letter.layers[0];
  if (picture == nullptr) return;
  int x = 0, y = 0;
  AClipString::GetLetterHome(&letter, x, y);
  for (int py = 0; py < picture->Height(); ++py) {
    for (int px = 0; px < picture->Width(); ++px) {
      if (*picture->MaskAt(px, py) >= 128) continue;
      rows.top = std::min(rows.top, y + picture->offsetY + py);
      rows.bottom = std::max(rows.bottom, y + picture->offsetY + py);
    }
  }
}

// The rows inked at their homes by the shown glyphs of the font whose homes stand from row y0 up
// to y1, both included.
Rows InkRowsOfGlyphs(const OEngine& screen, const OClip& font, int y0, int y1) {
  const std::set<const void*> glyphs = GlyphPictures(font);
  Rows rows;
  for (const OClip* clip : screen.clips) {
    const OBitmap* picture = clip->layers.empty() ? nullptr : clip->layers[0];
    if (!clip->visible || picture == nullptr || glyphs.count(picture->data) == 0) continue;
    int x = 0, y = 0;
    AClipString::GetLetterHome(clip, x, y);
    if (y >= y0 && y <= y1) AddInkRowsAtHome(*clip, rows);
  }
  return rows;
}

class CollapseWindowTest : public tilebox::test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(WriteFamilyData());
    // The family reads the shipped rule text as the program reads its rule file.
    std::ifstream in(std::string(TILEBOX_SOURCE_DIR) + "/data/cfg/tumbletile.txt");
    rules_.text.assign(std::istreambuf_iterator<char>(in), {});
    SpaceCollapse::collapseGlobal.ruleReader = &rules_;
    OConfig rules;
    SpaceCollapse::collapseGlobal.ReadRulesOrExit(rules);
    SpaceCollapse::collapseGlobal.ReadRules(rules);
    SpaceCollapse::collapseGlobal.counters = {};
    SpaceCollapse::collapseGlobal.soundPlayer = nullptr;
    SpaceCollapse::RegisterCollapseFamily(tilebox::gameRegistry());
  }
  void TearDown() override {
    ShellTest::TearDown();
    OConfig none;
    SpaceCollapse::collapseGlobal.ReadRules(none);
    SpaceCollapse::collapseGlobal.ruleReader = nullptr;
  }
  // The shell made, the picker's Collector entry started and its first game begun.
  AMyGame* StartCollector() { return StartKind(1); }
  // The same for a picker entry of the family: 0 Remover, 1 Collector, 4 Turn Play.
  AMyGame* StartKind(int pickerKind) {
    if (shell == nullptr) MakeShell();
    shell->OEngine::Show(&currentScreen);
    firstDialogPending = false;
    EXPECT_TRUE(shell->StartGame(1, pickerKind));
    auto* game = dynamic_cast<AMyGame*>(shell->Game());
    EXPECT_NE(game, nullptr);
    if (game == nullptr) return nullptr;
    shell->shellState = kShellUncovering;
    EXPECT_GT(TicksUntil([&] { return shell->shellState == kShellRunning && game->currentMode != nullptr; }), 0);
    return game;
  }
  static std::vector<int> Colours(const AMyGame& game) {
    std::vector<int> colours;
    for (const auto& piece : game.currentMode->map.cells) colours.push_back(piece ? piece->colour : -1);
    return colours;
  }
  // The number a counter shows: digit d is its sequence d.
  static int Shown(const AClipNum& counter) {
    int value = 0;
    for (const OClip* digit : counter.digits) value = value * 10 + digit->currentSequence;
    return value;
  }
  void RunToRest(AMyGame& game) {
    EXPECT_GT(TicksUntil([&] { return !game.currentMode->map.hasExplode && !game.currentMode->map.hasNormalize; }, 2000),
              0);
  }
  // The middle of a cell on the screen.
  static std::pair<int, int> CellMiddle(const SpaceCollapse::CGameField& field, int cell) {
    return {int(field.CellX(cell) + field.map.cellSize / 2), int(field.CellY(cell) + field.map.cellSize / 2)};
  }
  // The first cell of a group whose size lies in the range, -1 when there is none.
  static int CellOfGroup(SpaceCollapse::CGameField& field, int smallest, int largest) {
    for (unsigned i = 0; i < field.map.size; ++i) {
      const int n = field.map.GroupSize(int(i));
      if (n >= smallest && n <= largest) return int(i);
    }
    return -1;
  }
  SpaceCollapse::CRuleTextReader rules_{""};
  // The largest group removed, once the board is at rest before and after.
  void PlayOneRemoval(AMyGame& game) {
    RunToRest(game);
    int size = 0;
    game.collector->Click(game.collector->ChooseDemoCell(&size));
    RunToRest(game);
  }
};

TEST(CollapsePickerTest, TheEntriesThatPlayToTheirEndStartAGame) {
  // Picker order: Remover, Collector, Classic, Collapse, Turn.
  const int expected[] = {2, 0, 4, 1, 3, -1};
  for (int entry = 0; entry < 6; ++entry) EXPECT_EQ(SpaceCollapse::ModeOfPickerKind(entry), expected[entry]) << entry;
}

TEST_F(CollapseWindowTest, ACollectorGameIsPlayedThroughTheWindow) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->kind, 0);
  EXPECT_EQ(game->currentMode, game->collector.get());
  ASSERT_EQ(game->currentMode->map.width, 10u);
  EXPECT_EQ(game->currentMode->CountPieces(), 100);
  EXPECT_TRUE(shell->ContainsClip(game->currentMode->map.At(0)->clip.get()));
  EXPECT_DOUBLE_EQ(SpaceCollapse::collapseGlobal.speedFactor, SpaceCollapse::collapseGlobal.kvmin);
  // Click the first cell that belongs to a group, at its middle on the screen.
  auto& field = *game->collector;
  int cell = -1;
  for (unsigned i = 0; i < field.map.size && cell < 0; ++i) {
    if (field.map.GroupSize(int(i)) >= 2) cell = int(i);
  }
  ASSERT_GE(cell, 0);
  const int n = field.map.GroupSize(cell);
  const int x = int(field.CellX(cell) + 29), y = int(field.CellY(cell) + 29);
  game->OnMouseMove(x, y);
  EXPECT_EQ(field.blockValue, SpaceCollapse::CollectorPoints(n));
  game->OnLButtonUp(x, y);
  EXPECT_TRUE(field.map.hasExplode);
  RunToRest(*game);
  EXPECT_EQ(game->scoreInProgress, SpaceCollapse::CollectorPoints(n));
  EXPECT_EQ(field.CountPieces(), 100 - n);
  EXPECT_EQ(game->GetGameOverCode(), 0);
}

TEST_F(CollapseWindowTest, AnAutosavedGameComesBackAfterARestart) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  game->collector->ChooseDemoCell(nullptr);
  int size = 0;
  game->collector->Click(game->collector->ChooseDemoCell(&size));
  RunToRest(*game);
  const std::vector<int> board = Colours(*game);
  const int score = game->scoreInProgress;
  DeleteShell();
  MakeShell();
  game = StartCollector();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Colours(*game), board);
  EXPECT_EQ(game->scoreInProgress, score);
}

TEST_F(CollapseWindowTest, AContinuedGameShowsItsScoreAfterAnotherKind) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  PlayOneRemoval(*game);
  const int score = game->scoreInProgress;
  ASSERT_GT(score, 0);
  EXPECT_EQ(Shown(*game->scoreCounter), score);
  ASSERT_TRUE(shell->StartGame(0, 1));  // another kind (the test family)
  WindowTick();
  game = StartCollector();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->scoreInProgress, score) << "the game was continued";
  WindowTick();
  EXPECT_EQ(Shown(*game->scoreCounter), score);
}

TEST_F(CollapseWindowTest, ADemoPlaysAndStoppingItBringsTheGameBack) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  const std::vector<int> board = Colours(*game);
  game->StartDemo(true);
  EXPECT_TRUE(game->demoMode);
  EXPECT_TRUE(game->collector->autoPlay);
  for (int i = 0; i < 300; ++i) WindowTick();
  EXPECT_NE(Colours(*game), board);
  game->StopDemo(true);
  EXPECT_FALSE(game->collector->autoPlay);
  EXPECT_EQ(Colours(*game), board);
}

TEST_F(CollapseWindowTest, SavingDuringADemoSavesThePlayersGame) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  PlayOneRemoval(*game);
  const std::vector<int> board = Colours(*game);
  const int score = game->scoreInProgress;
  game->StartDemo(true);
  for (int i = 0; i < 300; ++i) WindowTick();
  ASSERT_NE(Colours(*game), board);
  game->SaveState();  // as starting another kind or the program's end does
  EXPECT_FALSE(game->demoMode);
  OConfig saved;
  ASSERT_TRUE(tilebox::LoadSaveFile("save/tumbletile_0.sav", saved));
  EXPECT_EQ(saved.GetInt("Game.Options.Score", -1), score);
  EXPECT_EQ(saved.GetInt("scores", -1), score);
  EXPECT_EQ(saved.GetInt("Game.Options.NewGameNeeded", -1), 0);
  game = StartCollector();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Colours(*game), board);
  EXPECT_EQ(game->scoreInProgress, score);
}

TEST_F(CollapseWindowTest, TheClickThatEndsADemoMakesNoMove) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  RunToRest(*game);  // the board the demo keeps takes clicks
  const std::vector<int> board = Colours(*game);
  int size = 0;
  const int cell = game->collector->ChooseDemoCell(&size);
  ASSERT_GE(size, 2);
  game->StartDemo(true);
  for (int i = 0; i < 100; ++i) WindowTick();
  const int x = int(game->collector->CellX(cell) + 29), y = int(game->collector->CellY(cell) + 29);
  shell->OnLButtonDown(x, y);
  EXPECT_FALSE(game->demoMode);
  RunToRest(*game);  // the button is held for a few ticks, as a hand holds it
  shell->OnLButtonUp(x, y);
  EXPECT_FALSE(game->collector->map.hasExplode) << "the release removed a group of the restored board";
  RunToRest(*game);
  EXPECT_EQ(Colours(*game), board);
}

TEST_F(CollapseWindowTest, TheOptionsScreenSetsTheSkinsOnOk) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  auto* options = game->optionsScreen;
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(optionsDialog, options);
  ASSERT_NE(options->previewClips[2], nullptr);
  EXPECT_EQ(options->previewClips[2]->frameCount, 12);
  // Six steps of two frames bring a preview back to its first skin.
  options->previewClips[2]->SetFrame(4, -1);
  game->OnChildClosed(options, 0);
  EXPECT_EQ(SpaceCollapse::collapseGlobal.skins[2], 2);
  EXPECT_EQ(game->collector->map.At(0)->clip->currentFrame % 2, 0);
  SpaceCollapse::collapseGlobal.skins[2] = 0;
  // Only the Classic mode shows the start level: OK in another keeps the one carried to Classic.
  game->CollapseLevelNum = 3;
  options->Show(&currentScreen);
  options->startLevel = 0;
  options->Close(0);
  EXPECT_EQ(game->CollapseLevelNum, 3);
}

}  // namespace

namespace {

TEST_F(CollapseWindowTest, StartingCollectorAgainReplacesTheWindow) {
  AMyGame* game = StartCollector();
  ASSERT_NE(game, nullptr);
  game = StartCollector();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->currentMode->CountPieces(), 100);
}

}  // namespace

namespace {

TEST_F(CollapseWindowTest, ARemoverGameScoresCountsAndComesBackAfterARestart) {
  AMyGame* game = StartKind(0);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->kind, 2);
  ASSERT_EQ(game->currentMode, game->remover.get());
  auto& field = *game->remover;
  EXPECT_EQ(field.map.width, 10u);
  const int cell = CellOfGroup(field, 2, 100);
  ASSERT_GE(cell, 0);
  const int n = field.map.GroupSize(cell);
  const auto [x, y] = CellMiddle(field, cell);
  game->OnMouseMove(x, y);
  EXPECT_EQ(field.blockValue, 100 * n);
  game->OnLButtonUp(x, y);
  RunToRest(*game);
  EXPECT_EQ(game->scoreInProgress, 100 * n);
  EXPECT_EQ(field.stepsCount, 1);
  EXPECT_EQ(game->GetGameOverCode(), 0);
  const std::vector<int> board = Colours(*game);
  DeleteShell();
  MakeShell();
  game = StartKind(0);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Colours(*game), board);
  EXPECT_EQ(game->remover->stepsCount, 1);
  EXPECT_EQ(game->scoreInProgress, 100 * n);
}

TEST_F(CollapseWindowTest, ACollapseGameRisesToItsEndAndComesBackAfterARestart) {
  AMyGame* game = StartKind(3);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->kind, 1);
  ASSERT_EQ(game->currentMode, game->collapse.get());
  auto* collapse = dynamic_cast<SpaceCollapse::CCollapseGame*>(game->collapse.get());
  ASSERT_NE(collapse, nullptr);
  // The shipped easy row time of the rule file.
  EXPECT_EQ(collapse->timeBuildLine, 9000);
  EXPECT_EQ(collapse->map.width, 12u);
  // A group removed by the player's click.
  const int cell = CellOfGroup(*collapse, 2, 100);
  ASSERT_GE(cell, 0);
  const auto [x, y] = CellMiddle(*collapse, cell);
  game->OnMouseMove(x, y);
  game->OnLButtonUp(x, y);
  RunToRest(*game);
  EXPECT_GT(game->scoreInProgress, 0);
  // Rows arrive until one must be pushed into an occupied top row.
  EXPECT_GT(TicksUntil([&] { return collapse->rowAdded >= 1; }, 20000), 0);
  const int score = game->scoreInProgress;
  const int rowTime = collapse->timeBuildLine;
  const std::vector<int> board = Colours(*game);
  DeleteShell();
  MakeShell();
  game = StartKind(3);
  ASSERT_NE(game, nullptr);
  collapse = dynamic_cast<SpaceCollapse::CCollapseGame*>(game->collapse.get());
  ASSERT_EQ(game->currentMode, collapse);
  EXPECT_EQ(Colours(*game), board);
  EXPECT_EQ(game->scoreInProgress, score);
  EXPECT_EQ(collapse->timeBuildLine, rowTime);
  EXPECT_EQ(collapse->rowAdded, 1);
  EXPECT_GT(TicksUntil([&] { return game->GetGameOverCode() == 2; }, 200000), 0);
  EXPECT_GE(collapse->rowAdded, 3);
}

TEST_F(CollapseWindowTest, AClassicGameFromThePickerPlaysItsRowsAndComesBackAfterARestart) {
  AMyGame* game = StartKind(2);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->kind, 4);
  auto* classic = game->classic.get();
  ASSERT_EQ(game->currentMode, classic);
  // The shipped easy table: level 1 on 12 x 10 with three starting rows, filled once.
  EXPECT_EQ(classic->currentLevel, 0);
  EXPECT_EQ(classic->map.width, 12u);
  EXPECT_EQ(classic->CountPieces(), 36);
  EXPECT_EQ(classic->rowCount, 8);
  EXPECT_EQ(classic->levelText, "Level 1 ");
  const int cell = CellOfGroup(*classic, 3, 100);
  ASSERT_GE(cell, 0);
  const auto [x, y] = CellMiddle(*classic, cell);
  game->OnMouseMove(x, y);
  game->OnLButtonUp(x, y);
  RunToRest(*game);
  EXPECT_GT(game->scoreInProgress, 0);
  EXPECT_GT(TicksUntil([&] { return classic->rowAdded >= 1; }, 20000), 0);
  const int score = game->scoreInProgress;
  const int rowTime = classic->timeBuildLine;
  const std::vector<int> board = Colours(*game);
  DeleteShell();
  MakeShell();
  game = StartKind(2);
  ASSERT_NE(game, nullptr);
  classic = game->classic.get();
  ASSERT_EQ(game->currentMode, classic);
  EXPECT_EQ(Colours(*game), board);
  EXPECT_EQ(game->scoreInProgress, score);
  EXPECT_EQ(classic->timeBuildLine, rowTime);
  EXPECT_EQ(classic->rowAdded, 1);
  EXPECT_EQ(classic->levelText, "Level 1 ");
  // A new game at the third start level of the options: level 10, its starting rows only.
  game->CollapseLevelNum = 2;
  game->NewGame();
  EXPECT_EQ(classic->currentLevel, 9);
  EXPECT_EQ(classic->levelText, "Level 10 ");
  EXPECT_EQ(classic->CountPieces(), 36);
  EXPECT_EQ(classic->rowAdded, 0);
  // A window of no kind of its own starts Classic again from the start level as well.
  EXPECT_GT(TicksUntil([&] { return classic->rowAdded >= 1; }, 20000), 0);
  game->kind = -1;
  game->CollapseLevelNum = 1;
  game->NewGame();
  EXPECT_EQ(game->currentMode, classic);
  EXPECT_EQ(classic->currentLevel, 4);
  EXPECT_EQ(classic->levelText, "Level 5 ");
  EXPECT_EQ(classic->CountPieces(), 36);
  EXPECT_EQ(classic->rowAdded, 0);
}

TEST_F(CollapseWindowTest, ClassicsOptionsPutTheDifficultyAndTheStartLevelBackWhenTheRestartIsRefused) {
  AMyGame* game = StartKind(2);
  ASSERT_NE(game, nullptr);
  auto* options = game->optionsScreen;
  ASSERT_NE(options, nullptr);
  game->CollapseLevelNum = 2;
  options->Show(&currentScreen);
  ASSERT_NE(options->levelText, nullptr);
  EXPECT_EQ(options->levelText->text, "10");
  options->OnClick(options->levelUpButton);
  options->chosenDifficulty = 2;
  options->difficultyGroup->Select(2);
  EXPECT_EQ(options->levelText->text, "15");
  pendingDialog = kDialogNone;
  options->OnOk();
  EXPECT_EQ(pendingDialog, kDialogRestart);  // the restart question comes first
  pendingDialog = kDialogNone;
  options->OnChildClosed(restartDialog, 1);
  EXPECT_EQ(options->chosenDifficulty, options->shownDifficulty);
  EXPECT_EQ(options->startLevel, 2);
  ASSERT_NE(options->levelText, nullptr);
  EXPECT_EQ(options->levelText->text, "10");
  // Nothing is left to ask about: OK closes at once and keeps the start level.
  options->OnOk();
  EXPECT_EQ(pendingDialog, kDialogNone);
  EXPECT_EQ(options->state, kFramedClosing);
  EXPECT_EQ(game->CollapseLevelNum, 2);
}

TEST_F(CollapseWindowTest, ASidePanelLineTooLongForTheWindowIsDrawnCloserAndTheOtherLinesStay) {
  MakeShell();
  AClipString label(fontClip4, shell, 600, 230, "Your turn\n12-16 blocks 12-16 blocks", -100, false, sparkClip, 0);
  ASSERT_GT(SpaceCollapse::TextRight(label), 796);
  auto homes = [&] {
    std::vector<std::pair<int, int>> at;
    for (const OClip* letter : label.letters) {
      int x = 0, y = 0;
      AClipString::GetLetterHome(letter, x, y);
      at.emplace_back(x, y);
    }
    return at;
  };
  const auto before = homes();
  SpaceCollapse::SqueezeLines(label, 796);
  const auto after = homes();
  EXPECT_LE(SpaceCollapse::TextRight(label), 796);
  // "Your turn" (8 letters) keeps its places, its word gap included; the long line keeps its start
  // and its order.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(after[i], before[i]) << i;
  EXPECT_EQ(after[8], before[8]);
  for (std::size_t i = 9; i < after.size(); ++i) {
    EXPECT_LT(after[i].first, before[i].first) << i;
    EXPECT_GE(after[i].first, after[i - 1].first) << i;
    EXPECT_EQ(double(after[i].first), label.letters[i]->x) << i;
  }
}

// Classic's "lines" caption with its rows-left number, and Turn Play's "comp score" caption with the
// computer's score below it, in the pack's own fonts: every letter and digit shows its ink inside
// the panel's boxes, and no part of its picture reaches the strip right of the top-10 dialog (which
// covers the game when the game ends); the caption's ink ends before the number's begins. The
// captions' letters are spaced at random: each game lays them out anew.
TEST_F(CollapseWindowTest, SidePanelCaptionsAndNumbersStandInsideThePanelBoxAndTheTop10Dialog) {
  WriteGeneratedFonts();
  const Span box = PanelBoxInside();
  ASSERT_LT(box.left, box.right);
  MakeShell();
  ASSERT_NE(top10Dialog, nullptr);
  const Span dialog{top10Dialog->originX, top10Dialog->originX + top10Dialog->width - 1};
  auto expectInside = [&](const std::vector<Drawn>& line, const char* what) {
    for (const Drawn& glyph : line) {
      EXPECT_GE(glyph.ink.left, box.left) << what;
      EXPECT_LE(glyph.ink.right, box.right) << what;
      EXPECT_GE(glyph.cell.left, dialog.left) << what;
      EXPECT_LE(glyph.cell.right, dialog.right) << what;
    }
  };
  const struct {
    int pickerKind;
    int captionY, numberY;
    std::size_t letters, digits;
  } lines[] = {{2, 310, 310, 5, 4},  // "lines" and its rows; "comp score" and its score
               {4, SpaceCollapse::kCompScoreCaptionY, int(SpaceCollapse::kCompScoreY), 9, 8}};
  for (const auto& line : lines) {
    AMyGame* game = StartKind(line.pickerKind);
    ASSERT_NE(game, nullptr);
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(testing::Message() << "kind " << line.pickerKind << ", game " << round);
      game->NewGame();
      const std::vector<Drawn> caption = GlyphsOnLine(*shell, *fontClip4, line.captionY);
      const std::vector<Drawn> number = GlyphsOnLine(*shell, *fontClip2, line.numberY);
      ASSERT_EQ(caption.size(), line.letters);
      ASSERT_EQ(number.size(), line.digits);
      expectInside(caption, "caption");
      expectInside(number, "number");
      if (line.captionY == line.numberY) {
        EXPECT_LT(caption.back().ink.right + 2, number.front().ink.left) << "the caption runs into its number";
      }
    }
  }
}

// Turn Play's turn caption ("Your turn" or "Computer" over the series) stands below the last line
// of a demo ("play") and above the "comp score" caption, with rows clear of ink between them, in the
// pack's own fonts and however the letters of each are raised or lowered (each layout draws them anew).
TEST_F(CollapseWindowTest, TurnPlaysTurnCaptionStandsClearOfTheDemosLastLineAndOfTheCompScoreCaption) {
  WriteGeneratedFonts();
  MakeShell();
  AMyGame* game = StartKind(4);
  ASSERT_NE(game, nullptr);
  auto& turn = *game->turn;
  const int lowered = int(0.2 * fontClip4->height) + 1;  // a letter stands up to a fifth above or below its line
  constexpr int kClearRows = 3;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    game->StartDemo(true);
    turn.shownText.clear();  // the caption is laid out anew
    WindowTick();
    ASSERT_NE(game->playLabel, nullptr);
    Rows play;
    for (const OClip* letter : game->playLabel->letters) AddInkRowsAtHome(*letter, play);
    const Rows caption = InkRowsOfGlyphs(*shell, *fontClip4, SpaceCollapse::kTurnCaptionY - lowered,
                                         SpaceCollapse::kCompScoreCaptionY - lowered - 1);
    const Rows compScore = InkRowsOfGlyphs(*shell, *fontClip4, SpaceCollapse::kCompScoreCaptionY - lowered,
                                           SpaceCollapse::kCompScoreCaptionY + lowered);
    ASSERT_LE(caption.top, caption.bottom);
    ASSERT_LE(compScore.top, compScore.bottom);
    EXPECT_GT(caption.top - play.bottom, kClearRows) << "the turn caption touches the demo's \"play\"";
    EXPECT_GT(compScore.top - caption.bottom, kClearRows) << "the turn caption touches \"comp score\"";
    game->StopDemo(true);
  }
}

TEST_F(CollapseWindowTest, InTurnPlayTheComputerMovesByItselfAndTheBoardWaitsForIt) {
  AMyGame* game = StartKind(4);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->kind, 3);
  ASSERT_EQ(game->currentMode, game->turn.get());
  auto& turn = *game->turn;
  EXPECT_EQ(turn.m_whoseTurn, 0);
  const int pair = CellOfGroup(turn, 2, 2);
  ASSERT_GE(pair, 0);
  const auto [x, y] = CellMiddle(turn, pair);
  game->OnMouseMove(x, y);
  game->OnLButtonUp(x, y);
  RunToRest(*game);
  EXPECT_EQ(game->scoreInProgress, 2);
  ASSERT_TRUE(turn.ComputersTurn());
  // A click on the board while the computer is on turn does nothing.
  const int other = CellOfGroup(turn, 2, 2);
  ASSERT_GE(other, 0);
  const auto [ox, oy] = CellMiddle(turn, other);
  game->OnLButtonUp(ox, oy);
  EXPECT_FALSE(turn.map.hasExplode);
  // The computer takes its pair after more than a second of game time.
  const int ticks = TicksUntil([&] { return turn.map.hasExplode; }, 200);
  ASSERT_GT(ticks, 0);
  EXPECT_GT(int(ticks * 30 * SpaceCollapse::collapseGlobal.kvmin), SpaceCollapse::kTurnMoveWait);
  EXPECT_EQ(turn.m_compScores, 2);
  RunToRest(*game);
  EXPECT_EQ(turn.m_whoseTurn, 0);
  EXPECT_EQ(turn.m_series, 3);
}

TEST_F(CollapseWindowTest, TheDemosOfRemoverClassicCollapseAndTurnPlayPlayByThemselves) {
  for (const int pickerKind : {0, 2, 3, 4}) {
    SCOPED_TRACE(pickerKind);
    AMyGame* game = StartKind(pickerKind);
    ASSERT_NE(game, nullptr);
    const std::vector<int> board = Colours(*game);
    game->StartDemo(true);
    ASSERT_TRUE(game->currentMode->autoPlay);
    for (int i = 0; i < 600; ++i) WindowTick();
    EXPECT_NE(Colours(*game), board);
    EXPECT_EQ(shell->shellState, kShellRunning);  // a demo never ends in the game-over dialog
    game->StopDemo(true);
    EXPECT_EQ(Colours(*game), board);
  }
}

TEST_F(CollapseWindowTest, PointsGivenAsTheGameEndsAreShownUnderTheGameOverLetters) {
  AMyGame* game = StartKind(4);
  ASSERT_NE(game, nullptr);
  auto& turn = *game->turn;
  // A board without a pair: over at the next update, the computer ahead.
  turn.ClearBoard();
  for (unsigned i = 0; i < turn.map.size; ++i) turn.PlaceNewPiece(int(i), int((i % turn.map.width + i / turn.map.width) % 6));
  SpaceCollapse::collapseGlobal.scores = 98;
  game->scoreInProgress = 98;  // on the counter at the start of the next tick
  turn.m_compScores = 126;
  ASSERT_GT(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }, 10), 0);
  EXPECT_EQ(turn.m_compScores, 224);
  EXPECT_EQ(game->scoreInProgress, 0);
  ASSERT_NE(game->scoreCounter, nullptr);
  EXPECT_EQ(Shown(*game->scoreCounter), 0);
}

TEST_F(CollapseWindowTest, TheGameOverCodesOfRemoverAndTurnPlay) {
  AMyGame* game = StartKind(4);
  ASSERT_NE(game, nullptr);
  auto& turn = *game->turn;
  turn.finished = true;
  SpaceCollapse::collapseGlobal.scores = 10;
  turn.m_compScores = 20;
  EXPECT_EQ(game->GetGameOverCode(), 1);
  turn.m_compScores = 10;
  EXPECT_EQ(game->GetGameOverCode(), 2);
  turn.finished = false;
  game = StartKind(0);
  ASSERT_NE(game, nullptr);
  game->remover->finished = true;
  EXPECT_EQ(game->GetGameOverCode(), 1);  // blocks are left
  game->remover->finished = false;
}

}  // namespace

TEST_F(CollapseWindowTest, BonusPiecesOfASavedBoardAreOnTheScreenAfterARestart) {
  // Picker entry, mode, a bonus colour of the mode. The board places a saved cell before the mode
  // gives a bonus piece its picture; the piece must still reach the screen.
  struct Case {
    int pickerKind;
    int bonus;
  };
  for (const Case& c : {Case{2, SpaceCollapse::kClassicBomb}, Case{3, 11}}) {
    AMyGame* game = StartKind(c.pickerKind);
    ASSERT_NE(game, nullptr);
    auto rows = [&]() -> std::pair<SpaceCollapse::RowPieces*, const int*> {
      if (game->currentMode == game->classic.get()) return {&game->classic->nextRow, &game->classic->rowLength};
      auto* collapse = dynamic_cast<SpaceCollapse::CCollapseGame*>(game->collapse.get());
      return {&collapse->nextRow, &collapse->rowLength};
    };
    const auto [row, length] = rows();
    const int* built = length;  // a lambda may not capture a structured binding in every compiler
    EXPECT_GT(TicksUntil([&] { return *built >= 3; }, 20000), 0);
    (*row)[2]->colour = c.bonus;
    const int pieces = game->currentMode->CountPieces();
    EXPECT_GT(TicksUntil([&] { return game->currentMode->CountPieces() > pieces; }, 20000), 0);
    const std::vector<int> board = Colours(*game);
    DeleteShell();
    MakeShell();
    game = StartKind(c.pickerKind);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(Colours(*game), board) << "picker kind " << c.pickerKind;
    int bonusPieces = 0;
    for (const auto& piece : game->currentMode->map.cells) {
      if (piece == nullptr) continue;
      bonusPieces += piece->colour >= c.bonus ? 1 : 0;
      EXPECT_TRUE(shell->ContainsClip(piece->clip.get())) << "picker kind " << c.pickerKind << " colour " << piece->colour;
    }
    EXPECT_GE(bonusPieces, 1);
    DeleteShell();
  }
}
