// SpaceCollapse::CClassicCollapseGame: the Classic mode, levels of arriving rows from the rule file's table, level-end fills and bonus stages.
#include "games/collapse/ClassicGame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Clip.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/CollapseRows.h"
#include "games/collapse/Global.h"
#include "games/collapse/RowPieces.h"

namespace SpaceCollapse {

namespace {

// Runs a game of levels in which a row is built piece by piece outside the board and pushed in
// once its time is up. Update drives it: a running bonus stage takes the time for itself,
// otherwise the level-end fill or the next row advances, and then the base field animates. A level
// of rows ends in a fixed order: EndLevel moves currentLevel on and sets endLevelEffect, FillStep
// fills the board and trades that flag for nextLevelPending, and when the explosion is over
// NewGame starts the level. Attach must precede Init, and Init or Load must precede play, because
// they read the level table.
constexpr int kDemoPauseMs = 1300;
constexpr int kStarAlphaStep = -40;
// SetStartLevel's mark of a start level the next Init takes.
constexpr int kStartLevelMark = 1000;
// The fade level at which the next row's exploding pieces go.
constexpr int kRowFadeGone = 252;

// Where each kind's picture stands in the bonus table (b0-b5, cb0-cb3, b6, b7, cb4): the square
// bomb b4, the colour clears cb0-cb3, the neighbours b5, the fifth colour clear cb4.
constexpr int kBonusPictureEntry[kClassicBonusSlots] = {4, 6, 7, 8, 9, 5, 12};


// Cell 17 gives "17.color". Save writes over values the base Save has stored, so the key has to be
// spelled as the base spells it.
std::string CellColourKey(int cell) {
  std::string key = std::to_string(cell);
  key += ".color";
  return key;
}

// Plain blocks have colours 0 to 5 and bonus kinds start at 10, so one comparison tells them
// apart. An empty slot counts as no bonus.
bool IsBonus(const CPiece* piece) { return piece != nullptr && piece->colour >= kClassicBomb; }

// A level in play takes its row time down by the step at each push still to come (at least the
// next): the row time stays 1 ms or more, and within an int, to the level's last row.
bool RowTimesFit(int rowTime, int step, int rowsToCome) {
  // Worked out in long long because the values come from a save and their product may not fit an
  // int. A row time of 1000 with a step of 100 passes with 5 rows to come (500 is left) and fails
  // with 10 (0 is left). A negative step lengthens the row time, hence the upper bound as well.
  const long long last = static_cast<long long>(rowTime) - static_cast<long long>(std::max(1, rowsToCome)) * step;
  return last >= 1 && last <= std::numeric_limits<int>::max();
}

// The order matters: Load reads these keys into row[0] to row[3] and then uses the values by
// index, so row[1] must stay the time per piece and row[3] the number of built slots.
constexpr const char* kRowKeys[] = {"timeBuildLine", "timeFragStep", "timePassed", "rowLength"};

}  // namespace

// Kinds and colours do not run in the same order (11 clears colour 2, 12 clears colour 0), so the
// colour cannot be had by subtraction. Hover takes -1 to mean that there is nothing to light.
int ClassicClearedColour(int kind) {
  switch (kind) {
    case kClassicClear2:
      return 2;
    case kClassicClear0:
      return 0;
    case kClassicClear1:
      return 1;
    case kClassicClear3:
      return 3;
    case kClassicClear4:
      return 4;
    default:
      return -1;
  }
}

// Levels count from 0, so index 1 gives 4, which the label shows as level 5, and index 5 gives 24.
// Index 0 would give -1 and is raised to 0.
int ClassicStartLevel(int optionIndex) { return std::max(0, optionIndex * 5 - 1); }

// Turns the zero-based index into the number a player sees: 4 gives "Level 5 ", with a space at
// the end.
std::string ClassicLevelLabel(int level) {
  std::string label = "Level ";
  label += std::to_string(level + 1);
  label += ' ';
  return label;
}

CClassicCollapseGame::CClassicCollapseGame(CGlobal& family) : CGameField(family), stage(family) { splitBoard = true; }

// The screen is given raw pointers to clips that the pieces own, so the row's pieces are taken off
// it before the members that own them are destroyed. The screen is null if the field was never
// attached.
CClassicCollapseGame::~CClassicCollapseGame() {
  floating.Clear(screen);
  ClearNextRow();
  markers_.Remove(screen);
  if (screen != nullptr) {
    screen->Remove(rowsLeft);
    screen->Remove(levelLabel);
    screen->Remove(levelComplete);
  }
}

bool CClassicCollapseGame::Attach(CFieldScreen* screenOfField, OClip* const* pieceTable, OClip* const* bonusTable,
                                  unsigned x, unsigned y, unsigned areaW, unsigned areaH) {
  // The member still names the previous screen here, so the old banner has to go before the base
  // Attach at the end takes over the new screen.
  if (screen != nullptr) screen->Remove(levelComplete);
  levelComplete = 0;
  if (screenOfField != nullptr) levelComplete = screenOfField->AddBanner("Level complete", false, -10000, 0, -2000, false);
  // The stage gets the same screen, tables and area as this field, because it plays in the same
  // place.
  stage.Attach(screenOfField, pieceTable, bonusTable, x, y, areaW, areaH);
  return CGameField::Attach(screenOfField, pieceTable, bonusTable, x, y, areaW, areaH);
}

// The probabilities go into the shared global, from which NewRowPiece reads them. The Collapse
// mode draws its bonuses by the same two fields, so each mode has to load its own values before it
// plays.
void CClassicCollapseGame::LoadLevels() {
  OConfig file;
  global.ReadRulesOrExit(file);
  rules = ReadClassicRules(file, global.currentDifficulty);
  // A table of no level plays one level of defaults.
  if (rules.levels.empty()) rules.levels.resize(1);
  // Counted after the resize, so it is at least 1: Init's levelsCount - 1 is then a valid index
  // and NextLevel has a level to wrap to.
  rules.levelsCount = int(rules.levels.size());
  global.probabilityBegin = rules.probabilityBegin;
  global.probabilityEnd = rules.probabilityEnd;
}

// Clamps the index, so a currentLevel outside the table plays the nearest level in it. The result
// is worked out anew from the present board size on each call, so a copy should not be kept across
// a resize.
ClassicLevel CClassicCollapseGame::Level() const {
  if (rules.levels.empty()) return PlayableLevel({}, int(map.width), int(map.height));
  const int i = std::clamp(currentLevel, 0, int(rules.levels.size()) - 1);
  return PlayableLevel(rules.levels[std::size_t(i)], int(map.width), int(map.height));
}

int CClassicCollapseGame::NextLevel() const { return currentLevel + 1 >= rules.levelsCount ? 0 : currentLevel + 1; }

// A start level of 4 is stored as 1004, and Init turns it back into 4. The mark tells a chosen
// start from a currentLevel left over from play, which Init replaces by 0.
void CClassicCollapseGame::SetStartLevel(int n) { currentLevel = n <= 0 ? 0 : kStartLevelMark + n; }

// The stage is a field with a demo of its own, so one already running has to be told. A stage that
// begins later is told by StartStage.
void CClassicCollapseGame::StartAutoPlay() {
  CGameField::StartAutoPlay();
  if (stageRunning) stage.StartAutoPlay();
}

// rowLength counts the built slots of nextRow, so it is reset together with the pieces; otherwise
// BuildRow would take the emptied slots as built.
void CClassicCollapseGame::ClearNextRow() {
  ClearRowPieces(screen, nextRow);
  rowLength = 0;
}

// picturesBuilt_ lets NewGame pass from level to level without building again. Init clears the
// flag because the cell size may have changed, and Unload because the pictures are gone.
void CClassicCollapseGame::BuildPictures() {
  BuildScaledBitmaps();
  bonusPictures_.Build(*this, kBonusPictureEntry, kClassicBonusSlots);
  markers_.Place(*this);
  picturesBuilt_ = true;
}

// The index is the kind's distance from the first kind: kind 12 gives 2, which kBonusPictureEntry
// maps to entry 7 of the bonus table. A plain colour would give a negative index, so callers pass
// bonus pieces only.
void CClassicCollapseGame::GiveBonusPicture(CPiece& piece) const { bonusPictures_.Give(piece, piece.colour - kClassicBomb); }

std::unique_ptr<CPiece> CClassicCollapseGame::MakePiece(int colour) {
  auto piece = CreatePiece(colour);
  if (IsBonus(piece.get())) GiveBonusPicture(*piece);
  return piece;
}

// NewGame calls this at each level of rows, and the flag keeps a second number from being added. A
// number shown again starts from rowsLeftValue_, which SetRowsLeft also keeps up while nothing is
// on the screen.
void CClassicCollapseGame::ShowRowsLeft(bool shown) {
  if (screen == nullptr) return;
  if (shown && !hasRowsLeft_) {
    rowsLeft = screen->AddNumber(kRowsLeftX, kRowsLeftY, 4, rowsLeftValue_);
    hasRowsLeft_ = true;
  } else if (!shown && hasRowsLeft_) {
    screen->Remove(rowsLeft);
    rowsLeft = 0;
    hasRowsLeft_ = false;
  }
}

void CClassicCollapseGame::SetRowsLeft(int value) {
  rowsLeftValue_ = std::max(0, value);
  if (hasRowsLeft_ && screen != nullptr) screen->SetNumber(rowsLeft, rowsLeftValue_);
}

void CClassicCollapseGame::ShowLevelLabel(bool shown) {
  if (screen == nullptr) return;
  // The label is made once, at the first call, even if that call hides it. Its text starts as a
  // single space so that UpdateLevelLabel sees a difference and writes the real one.
  if (!hasLevelLabel_) {
    levelLabel = screen->AddLabel(" ", 500, 500, -10);
    levelText.assign(1, ' ');  // g++ 12 at -O3 warns (-Wrestrict) on assigning the literal
    hasLevelLabel_ = true;
  }
  screen->ShowLabel(levelLabel, shown);
}

void CClassicCollapseGame::UpdateLevelLabel() {
  // During the fill currentLevel already names the next level, so the old text is held until
  // endLevelEffect is cleared.
  if (!hasLevelLabel_ || stageRunning || endLevelEffect || screen == nullptr) return;
  const std::string text = ClassicLevelLabel(currentLevel);
  // Update calls this at each step, and without the comparison each one would redraw the screen.
  if (text == levelText) return;
  levelText = text;
  screen->SetLabel(levelLabel, text, 600, 270, -10);
  screen->Redraw();
}

void CClassicCollapseGame::RefreshSkins() {
  for (auto& piece : nextRow) {
    if (piece != nullptr) map.ShowFrame(*piece);
  }
}

void CClassicCollapseGame::ShowPieces(bool show) {
  // A running stage shows its own pieces; this game's row and board must stay as they are
  // meanwhile.
  if (stageRunning) {
    stage.ShowPieces(show);
    return;
  }
  ShowRowAndBoard(*this, nextRow, show);
  floating.Clear(screen);
}

void CClassicCollapseGame::ClearBoard() {
  CGameField::ClearBoard();
  ClearNextRow();
  previewShown = false;
  floating.Clear(screen);
}

// Item numbers and their flags are reset together, so that a later Init adds new items instead of
// writing to removed ones. The banner is just hidden: Attach made it, and Init does not make it
// again.
void CClassicCollapseGame::Unload() {
  CGameField::Unload();
  ClearNextRow();
  nextRow.clear();
  bonusPictures_.Clear();
  picturesBuilt_ = false;
  ShowRowsLeft(false);
  floating.Clear(screen);
  if (hasLevelLabel_ && screen != nullptr) screen->Remove(levelLabel);
  levelLabel = 0;
  hasLevelLabel_ = false;
  markers_.Remove(screen);
  if (screen != nullptr) screen->HideBanner(levelComplete);
  stage.Unload();
  stageRunning = false;
  endLevelEffect = false;
  nextLevelPending = false;
}

bool CClassicCollapseGame::Init(unsigned w, unsigned h) {
  if (!attached) return false;
  ClearBoard();
  if (!ResizeBoard(w, h)) return false;
  // stageRunning still tells of the game before this call, so the old stage is unloaded here,
  // before the flag is cleared below.
  if (stageRunning) stage.Unload();
  map.gap = 0;
  map.cellSize = map.CellSize(areaWidth);
  // Taken before currentLevel is overwritten: 1004 gives 4, while a plain index left from play
  // gives 0.
  const int start = currentLevel > kStartLevelMark ? currentLevel - kStartLevelMark : 0;
  scaledBuilt = false;
  picturesBuilt_ = false;
  stageRunning = false;
  LoadLevels();
  // A start level beyond the table starts at its last level.
  currentLevel = std::min(start, rules.levelsCount - 1);
  ShowLevelLabel(true);
  UpdateLevelLabel();
  // NewGame resets the score only after a finished game, so a restart in mid-game has to do it
  // here.
  global.scores = 0;
  finished = false;
  NewGame();
  return true;
}

// Starts whatever level currentLevel names. Init calls it for the first level and Update for each
// following one, so it must clear the flags of the level before, nextLevelPending above all, or
// Update would start the level again and again.
void CClassicCollapseGame::NewGame() {
  // The score carries over from level to level; a game that has ended starts again at 0.
  if (finished) global.scores = 0;
  finished = false;
  nextLevelPending = false;
  undo.Clear();
  if (map.size == 0) return;
  ClearBoard();
  global.ShowLinesCaption();
  endLevelEffect = false;
  stageRunning = false;
  if (screen != nullptr) screen->HideBanner(levelComplete);
  map.hasExplode = false;
  map.hasNormalize = false;
  ShowLevelLabel(true);
  UpdateLevelLabel();
  const ClassicLevel level = Level();
  // A bonus stage needs no row, pictures or row timing of this game, so nothing below is set up
  // for it.
  if (level.IsBonusStage()) {
    StartStage();
    return;
  }
  nextRow.clear();
  nextRow.resize(map.width);
  rowLength = 0;
  if (!picturesBuilt_) BuildPictures();
  ShowRowsLeft(true);
  // Fills the bottom rowBegin rows: with a height of 15 and rowBegin 4, rows 11 to 14. The
  // subtraction is unsigned, so rowBegin must not exceed the height.
  for (unsigned y = map.height - unsigned(level.rowBegin); y < map.height; ++y) {
    for (unsigned x = 0; x < map.width; ++x) PlaceNewPiece(int(x + y * map.width), tilebox::Rand() % level.colors);
  }
  timeBuildLine = level.timeRowBegin;
  // The time for one piece of the row: 6000 ms over 12 columns gives 500 ms. The floor of 1 keeps
  // the divisions by it in BuildRow and Update from dividing by zero.
  timeFragStep = std::max(1, level.timeRowBegin / int(map.width));
  timePassed = 0;
  rowCount = level.rowCount;
  rowAdded = 0;
  SetRowsLeft(rowCount);
  // Spreads the change of row time over the level: from 6000 to 3000 ms in 10 rows is 300 ms a
  // push. rowCount must not be 0 here, and a remainder of the division is dropped.
  timeStep = (level.timeRowBegin - level.timeRowEnd) / level.rowCount;
  if (screen != nullptr) screen->Redraw();
}

void CClassicCollapseGame::StartStage() {
  ShowRowsLeft(false);
  stageRunning = true;
  const ClassicLevel level = Level();
  stage.StartBonus(map.width, map.height, level.colors, rules.delayShowBonusEffect, rules.speedShowBonusEffect,
                   rules.bonusFragments, level.timeOnLevel);
  // A demo in progress goes on into the stage.
  if (autoPlay) stage.StartAutoPlay();
}

// Decides what one slot of the coming row holds. The chance is in thousandths and depends on the
// board's empty rows, the level and the difficulty.
std::unique_ptr<CPiece> CClassicCollapseGame::NewRowPiece(int slot) {
  const ClassicLevel level = Level();
  const int chance = ClassicBonusChance(int(map.height), EmptyRowsForChance(*this), global.probabilityBegin,
                                        global.probabilityEnd, currentLevel, global.currentDifficulty);
  const bool draw = tilebox::Rand() % 1000 < chance;
  // A bonus needs a plain block in the slot before it, so slot 0 gets none and two bonuses are not
  // built side by side. A colour-cycling piece has a plain colour and counts as a block.
  const bool afterBlock = slot > 0 && nextRow[std::size_t(slot - 1)] != nullptr &&
                          nextRow[std::size_t(slot - 1)]->colour < kClassicBomb;
  if (draw && afterBlock && level.bonusesCount != 0) {
    const int m = tilebox::Rand() % level.bonusesCount;
    // The draw 5 would give kind 15, kClassicNeighbours, which is not made here. It gives a plain
    // block that changes colour instead, while 6 gives kind 16 as usual.
    if (m == 5) {
      auto piece = MakePiece(tilebox::Rand() % level.colors);
      piece->colourCycling = true;
      return piece;
    }
    return MakePiece(kClassicBomb + m);
  }
  return MakePiece(tilebox::Rand() % level.colors);
}

void CClassicCollapseGame::BuildRow() {
  if (nextRow.size() != map.width) return;
  // The number of pieces that should exist by now: 1750 ms at 500 ms a piece gives 3. The cap at
  // the width keeps the row from growing past its last slot while it waits to be pushed.
  const int due = std::min(timeFragStep > 0 ? timePassed / timeFragStep : 1, int(map.width));
  rowLength = GrowRow(*this, nextRow, rowLength, due, [this](int slot) { return NewRowPiece(slot); });
}

// Takes the finished row into the board and sets the time for the next. If the push fails, the
// game is over and currentLevel returns to 0, so that the next NewGame starts from the first
// level.
void CClassicCollapseGame::PushRow() {
  if (!PushNextRow(*this, nextRow)) {
    finished = true;
    currentLevel = 0;
    return;
  }
  rowLength = 0;
  previewShown = false;
  // Each row comes sooner than the last when timeStep is positive: 6000 ms, then 5700, then 5400
  // with a step of 300. The time per piece has to be worked out again from it.
  timeBuildLine -= timeStep;
  timeFragStep = std::max(1, timeBuildLine / int(map.width));
  timePassed = 0;
  ++rowAdded;
  SetRowsLeft(rowCount - rowAdded);
  // Tested for equality right after a push, so the sound comes once in a level, when three rows
  // are left.
  if (rowCount - rowAdded == 3) global.PlaySound(16);
  if (rowAdded >= rowCount) EndLevel();
}

void CClassicCollapseGame::EndLevel() {
  // Moved on before the fill, not after it: FillStep reckons its pay from the new index, and a
  // save made during the ending stores the level to go on with.
  currentLevel = NextLevel();
  if (screen != nullptr) screen->Redraw();
  endLevelEffect = true;
  // Marks the row as fully built. Once the fill is over, Update calls BuildRow again while the
  // explosion runs, and with a lower count new pieces could appear in the row.
  rowLength = int(map.width);
  if (screen != nullptr) {
    const auto [width, height] = screen->BannerSize(levelComplete);
    screen->ShowBanner(levelComplete, (int(areaWidth) - width) / 2, (int(areaHeight) - height) / 2,
                       global.pieceDepth - 2);
  }
}

// Gives the piece the next colour but keeps the CPiece itself, so its flags, colourCycling among
// them, live on. The new piece is made just to take its clip, which gets the old one's place and
// visibility.
void CClassicCollapseGame::Recolour(CPiece& piece, bool inNextRow) {
  const int colors = Level().colors;
  if (inNextRow && piece.highlighted) map.ClearHighlight();
  // Wraps within the level's colours: with 5 colours, 4 is followed by 0.
  piece.colour = (piece.colour + 1) % colors;
  auto fresh = CreatePiece(piece.colour);
  if (piece.clip != nullptr && fresh->clip != nullptr) {
    fresh->clip->x = piece.clip->x;
    fresh->clip->y = piece.clip->y;
    fresh->clip->z = piece.clip->z;
    fresh->clip->visible = piece.clip->visible;
    // The screen must let go of the old clip first, because the assignment below destroys it.
    if (screen != nullptr) screen->RemoveClip(piece.clip.get());
  }
  piece.clip = std::move(fresh->clip);
  map.ShowFrame(piece);
  if (screen != nullptr && piece.clip != nullptr) screen->AddClip(piece.clip.get());
}

void CClassicCollapseGame::CycleColours(int ms) {
  // One timer serves the whole game, so the cycling pieces of row and board change together.
  int& timer = global.counters.classicColourCycle;
  timer += ms;
  if (timer <= rules.timeDoBonus5) return;
  timer = 0;
  for (auto& piece : nextRow) {
    if (piece != nullptr && piece->colourCycling) Recolour(*piece, true);
  }
  for (auto& piece : map.cells) {
    // A piece that is exploding or moving keeps its colour and clip for this turn.
    if (piece != nullptr && piece->colourCycling && !piece->exploding && !piece->moving) Recolour(*piece, false);
  }
}

// Fills the empty cells in index order, from the top left on, and pays for blocks and whole rows.
// It runs at each Update while endLevelEffect is set and ends by exploding the full board.
void CClassicCollapseGame::FillStep(int ms) {
  int& timer = global.counters.classicFill;
  timer += ms;
  const int period = std::max(1, global.CurrentRecord().timeEndLevel);
  if (timer <= period) return;
  // The number of cells due: 65 ms at a period of 20 gives 3. The 5 ms left over are dropped,
  // since the timer restarts at 0.
  int n = std::max(1, timer / period);
  timer = 0;
  const int w = int(map.width);
  // After the table's last level the level index has wrapped to 0: its rows pay as the last's did.
  const int rowPay = 100 * (currentLevel == 0 ? rules.levelsCount : currentLevel);
  for (int cell = 0; cell < int(map.size) && n > 0; ++cell) {
    // Occupied cells are passed over without using up any of n.
    if (map.At(cell) != nullptr) continue;
    PlaceNewPiece(cell, kFillerColour);
    global.scores = AddPoints(global.scores, 2);
    --n;
    // A row is judged when the first cell of the row after it is filled: on a board 12 wide,
    // placing cell 24 checks cells 12 to 23. Row 0 has no row before it.
    if (cell % w != 0 || cell < w) continue;
    bool allFiller = true;
    for (int c = cell - w; c < cell; ++c) allFiller = allFiller && map.At(c) != nullptr && map.At(c)->colour == kFillerColour;
    if (allFiller) {
      global.scores = AddPoints(global.scores, rowPay);
      // The fill's numbers come without their sound.
      floating.Show(*this, rowPay, cell - 1, Pace(), false);
    }
  }
  // With n used up there may be empty cells left for the next step. An n above 0 means the loop
  // ran off the end of the board, so it is full. If the last empty cell also used the last of n,
  // the following step finds this out.
  if (n == 0) return;
  endLevelEffect = false;
  nextLevelPending = true;
  ExplodeAll();
}

// The next row is not part of map, so its pieces are marked here and faded by FadeNextRow; the
// base takes care of the board.
void CClassicCollapseGame::ExplodeAll() {
  bool any = false;
  for (auto& piece : nextRow) {
    if (piece == nullptr) continue;
    piece->exploding = true;
    piece->highlighted = false;
    map.ShowFrame(*piece);
    any = true;
  }
  rowFading_ = any;
  CGameField::ExplodeAll();
}

void CClassicCollapseGame::FadeNextRow(int ms) {
  if (!rowFading_) return;
  int& level = global.counters.classicRowFade;
  // The fade follows the elapsed time: an alphaStep of 10 at speed factor 1 adds 20 in 30 ms. The
  // level is shared by the whole row, so its pieces vanish in the same step.
  level = int(std::trunc(global.CurrentRecord().alphaStep * global.speedFactor * ms / 15.0 + level));
  for (auto& piece : nextRow) {
    if (piece == nullptr || !piece->exploding || piece->clip == nullptr) continue;
    if (level > kRowFadeGone) {
      if (screen != nullptr) screen->RemoveClip(piece->clip.get());
      piece.reset();
    } else {
      piece->clip->SetTransparency(level);
    }
  }
  if (level > kRowFadeGone) {
    // Back to 0 for the next explosion, which would otherwise begin with the row already faded.
    level = 0;
    rowFading_ = false;
  }
}

void CClassicCollapseGame::AnimateExplosion(int ms) {
  // Read before the base call, which may end the explosion and clear the flag; the row would then
  // miss that step of its fade.
  const bool exploding = map.hasExplode;
  CGameField::AnimateExplosion(ms);
  if (exploding) FadeNextRow(ms);
}

void CClassicCollapseGame::DemoStep(int ms) {
  int& timer = global.counters.classicDemoMove;
  // The time also counts while the board is in motion, so after a long explosion the next move can
  // come at once.
  timer += ms;
  if (map.hasExplode || map.hasNormalize || timer <= kDemoPauseMs) return;
  timer = 0;
  const int cell = DemoCell(*this, kClassicBomb);
  if (cell >= 0) Click(cell);
}

void CClassicCollapseGame::Update(int ms) {
  if (floating.Shown()) floating.Fade(*this, ms, global.counters.classicFloatingFade, Pace());
  UpdateLevelLabel();
  if (stageRunning) {
    ShowLevelLabel(false);
    stage.Update(ms);
    if (stage.IsOver()) {
      // A stage does not pass through EndLevel, so the level is moved on here. With
      // nextLevelPending set, the next Update falls through to NewGame.
      stageRunning = false;
      stage.Unload();
      nextLevelPending = true;
      currentLevel = NextLevel();
      ShowLevelLabel(true);
    }
    return;
  }
  if (EndFinishedPulse(ms)) return;
  // While a level is pending this branch just lets the explosion finish; when hasExplode is
  // cleared, the way to NewGame is open.
  if (map.hasExplode || !nextLevelPending) {
    if (autoPlay) DemoStep(ms);
    if (endLevelEffect) {
      FillStep(ms);
    } else if (map.size != 0 && nextRow.size() == map.width) {
      timePassed = RowTimePassed(timePassed, ms);
      BuildRow();
      // The comparison is strict, so a full row waits one more piece's time: 12 pieces at 500 ms
      // are complete at 6000 ms and pushed at 6500. The push also waits for the board to come to
      // rest, since it shifts the cells.
      if (rowLength == int(map.width) && rowLength < timePassed / std::max(1, timeFragStep) && !map.hasExplode &&
          !map.hasNormalize && !map.AnyMoving()) {
        PushRow();
      }
      CycleColours(ms);
    }
    CGameField::Update(ms);
    return;
  }
  NewGame();
}

void CClassicCollapseGame::Mark(int cell) { MarkPiece(map, cell); }

// Reaches two cells each way and is cut off at the edges, so a corner gives 3 x 3 cells. Empty
// cells are left out, and callers rely on this to use map.At without a null check.
std::vector<int> CClassicCollapseGame::Square(int cell) const {
  const int w = int(map.width);
  const int h = int(map.height);
  const int column = cell % w;
  const int row = cell / w;
  std::vector<int> cells;
  for (int y = std::max(0, row - 2); y <= std::min(h - 1, row + 2); ++y) {
    for (int x = std::max(0, column - 2); x <= std::min(w - 1, column + 2); ++x) {
      if (map.At(y * w + x) != nullptr) cells.push_back(y * w + x);
    }
  }
  return cells;
}

// The column tests stop a step from wrapping into another row: on a board 12 wide, cell 12 has no
// left neighbour, although cell 11 exists. Empty cells are included, so callers must check for
// null.
std::vector<int> CClassicCollapseGame::Neighbours(int cell) const {
  const int w = int(map.width);
  std::vector<int> cells;
  if (cell % w > 0) cells.push_back(cell - 1);
  if (cell % w + 1 < w) cells.push_back(cell + 1);
  if (cell >= w) cells.push_back(cell - w);
  if (cell + w < int(map.size)) cells.push_back(cell + w);
  return cells;
}

int CClassicCollapseGame::ScoreMarked() {
  int marked = 0;
  // Counts whatever is exploding on the whole board. This equals the pieces of the present click
  // because Click refuses to act while an explosion runs.
  for (const auto& piece : map.cells) marked += piece != nullptr && piece->exploding ? 1 : 0;
  global.scores = AddPoints(global.scores, 2 * marked);
  return marked;
}

void CClassicCollapseGame::ClickBonus(int cell, int kind) {
  map.ClearHighlight();
  previewShown = false;
  if (kind == kClassicBomb) {
    global.PlaySound(19);
    // Marked first, so that no flood from the square passes through it into another group.
    Mark(cell);
    for (int c : Square(cell)) {
      if (!map.At(c)->exploding) map.Explode(c);
      // Takes the cell itself, whatever the flood from it did with its group.
      Mark(c);
    }
    ScoreMarked();
  } else if (kind == kClassicNeighbours) {
    // Marked first, so that no neighbour's flood counts the clicked piece as one of its group.
    Mark(cell);
    for (int c : Neighbours(cell)) {
      if (map.At(c) != nullptr && !map.At(c)->exploding) map.Explode(c);
    }
    // Removed before the count, so the clicked bonus piece earns no points itself.
    RemovePiece(cell);
    ScoreMarked();
    global.PlaySound(19);
  } else {
    const int colour = ClassicClearedColour(kind);
    int cleared = 0;
    for (unsigned i = 0; i < map.size; ++i) {
      const CPiece* piece = map.At(int(i));
      if (piece == nullptr || piece->colour != colour) continue;
      Mark(int(i));
      ++cleared;
    }
    // Marked after the count: with 7 blocks of the colour the click pays 14, and the bonus piece
    // adds nothing.
    Mark(cell);
    global.scores = AddPoints(global.scores, 2 * cleared);
    global.PlaySound(11);
  }
  // Starts the explosion of the marked pieces and holds off further clicks and row pushes until it
  // is over.
  map.hasExplode = true;
}

void CClassicCollapseGame::Click(int cell) {
  if (endLevelEffect) return;
  if (stageRunning) {
    stage.Click(cell);
    return;
  }
  if (finished || cell < 0 || unsigned(cell) >= map.size || map.At(cell) == nullptr || map.hasExplode ||
      map.hasNormalize)
    return;
  const int colour = map.At(cell)->colour;
  clickedCell_ = cell;
  if (colour < kClassicBomb) {
    // Measured before the base Click acts on the group. With bonusFragments at 10, a group of 9
    // pays 18 and a group of 10 pays 100.
    const int n = map.GroupSize(cell);
    if (n < SmallestGroup()) return;
    int points = 2 * n;
    if (n >= rules.bonusFragments) {
      points = n * n;
      floating.Show(*this, points, cell, Pace());
    }
    CGameField::Click(cell);
    global.scores = AddPoints(global.scores, points);
  } else {
    ClickBonus(cell, colour);
  }
  if (!StarsForMarked(*this, kStarAlphaStep)) {
    // Paid when StarsForMarked returns false. It grows with the zero-based level: index 3 on a
    // board 15 high gives 4500, while the first level gives 0.
    const int bonus = currentLevel * int(map.height) * 100;
    global.scores = AddPoints(global.scores, bonus);
    floating.Show(*this, bonus, cell, Pace());
  }
}

int CClassicCollapseGame::Hover(int cell) {
  if (endLevelEffect || autoPlay) return 0;
  if (stageRunning) return stage.Hover(cell);
  if (finished) return 0;
  if (cell < 0 || unsigned(cell) >= map.size || map.At(cell) == nullptr) {
    previewShown = false;
    return CGameField::Hover(cell);
  }
  CPiece& piece = *map.At(cell);
  if (piece.colour < kClassicBomb) {
    // The preview goes before the group under the cursor is measured, or its pieces would hide it.
    if (previewShown) {
      map.ClearHighlight();
      previewShown = false;
    }
    const int r = CGameField::Hover(cell);
    // A pair cannot be clicked away here, since SmallestGroup is 3, so it must not stay lit.
    if (r == 2) map.ClearHighlight();
    if (r > 2 && !map.hasNormalize) global.PlaySound(12);
    return r;
  }
  // The base hover first: it lights a group of bonus pieces of one kind as any group, and a piece
  // lit so (or by its own preview) shows no preview.
  CGameField::Hover(cell);
  if (piece.highlighted) return 0;
  map.ClearHighlight();
  previewShown = false;
  if (map.hasExplode || map.hasNormalize) return 0;
  if (piece.colour == kClassicBomb) {
    for (int c : Square(cell)) {
      if (!map.At(c)->highlighted) map.Highlight(c);
      // Set by hand as well, because a bomb takes each piece of its square, including those whose
      // group Highlight might leave unlit.
      map.At(c)->highlighted = true;
      map.ShowFrame(*map.At(c));
    }
  } else if (piece.colour == kClassicNeighbours) {
    for (int c : Neighbours(cell)) {
      if (map.At(c) != nullptr && !map.At(c)->highlighted) map.Highlight(c);
    }
  } else {
    const int colour = ClassicClearedColour(piece.colour);
    if (colour < 0) return 0;
    for (const auto& other : map.cells) {
      if (other == nullptr || other->colour != colour) continue;
      other->highlighted = true;
      map.ShowFrame(*other);
    }
  }
  HighlightPreviewPiece(*this, piece);
  // Tells the next Hover over a plain block that lit pieces have to be cleared first.
  previewShown = true;
  return 0;
}

void CClassicCollapseGame::Save(OConfig& store) {
  store.SetInt("currentLevel", currentLevel);
  store.SetInt("timeBuildLine", timeBuildLine);
  store.SetInt("timeFragStep", timeFragStep);
  store.SetInt("timePassed", timePassed);
  store.SetInt("rowLength", rowLength);
  store.SetInt("rowCount", rowCount);
  store.SetInt("rowAdded", rowAdded);
  store.SetInt("timeStep", timeStep);
  // A level whose fill has ended but whose explosion still runs is saved as still ending.
  store.SetInt("isEndLevelEffect", endLevelEffect || nextLevelPending ? 1 : 0);
  const int score = global.scores;
  // Load starts a saved stage afresh, so the base Save must store the stage's kept score and not
  // what was gained since. The running score is put back right after.
  if (stageRunning) global.scores = stage.keptScore;
  CGameField::Save(store);
  global.scores = score;
  // The filler is never saved; the board keeps it (a six-colour level's colour-5 blocks are real).
  if (endLevelEffect || nextLevelPending) {
    for (unsigned i = 0; i < map.size; ++i) {
      const CPiece* piece = map.At(int(i));
      // Has to follow the base Save, whose value for the cell it replaces; -1 stands for an empty
      // cell.
      if (piece != nullptr && piece->colour == kFillerColour) store.SetInt(CellColourKey(int(i)).c_str(), -1);
    }
  }
  if (stageRunning) return;
  SaveRowPieces(store, nextRow, map.width);
}

// Reads and checks the values before it touches the board, then lets the base load the cells and
// rebuilds the row. A save that fails the checks leaves an empty board and returns false.
bool CClassicCollapseGame::Load(OConfig& store) {
  int row[4];
  for (int k = 0; k < 4; ++k) row[k] = store.GetInt(kRowKeys[k], -1);
  const int level = store.GetInt("currentLevel", -1);
  const int count = store.GetInt("rowCount", -1);
  const int added = store.GetInt("rowAdded", -1);
  const int step = store.GetInt("timeStep", -1);
  const int ending = store.GetInt("isEndLevelEffect", 0);
  const int w = store.GetInt("width", -1);
  // Values no game reaches, or a next-row piece of an unknown colour, make the save unusable.
  bool usable = row[0] >= 0 && row[1] >= 1 && row[2] >= 0 && row[3] >= 0 && row[3] <= w && level >= 0 &&
                level < kMaxClassicLevels && count >= 0 && added >= 0 && (ending == 0 || ending == 1);
  // The built part of a row in play holds a piece in every slot; at the level's end the row has
  // been pushed and its slots are empty.
  for (int i = 0; usable && i < row[3]; ++i) {
    // An empty slot within the built length is accepted only at a level's end.
    const int colour = store.GetInt(RowKey(i).c_str(), -1);
    usable = (colour == -1 && ending == 1) || IsKnownColour(colour);
  }
  if (!usable) {
    ClearBoard();
    return false;
  }
  // The table must be read before the level check, because the number of levels depends on the
  // rule file and the difficulty.
  LoadLevels();
  if (level >= rules.levelsCount || (ending == 0 && !rules.levels[std::size_t(level)].IsBonusStage() &&
                                     !RowTimesFit(row[0], step, count - added))) {
    ClearBoard();
    return false;
  }
  stage.Unload();
  stageRunning = false;
  endLevelEffect = false;
  nextLevelPending = false;
  finished = false;
  currentLevel = level;
  map.cellSize = map.CellSize(areaWidth);
  if (!CGameField::Load(store)) return false;
  map.gap = 0;
  ShowLevelLabel(true);
  UpdateLevelLabel();
  global.ShowLinesCaption();
  if (screen != nullptr) screen->HideBanner(levelComplete);
  // Built before a stage too: the levels after it take their bonus pictures and markers from here.
  if (!picturesBuilt_) BuildPictures();
  // A stage is not resumed but started again, so the cells just loaded are dropped.
  if (Level().IsBonusStage()) {
    ClearBoard();
    StartStage();
    return true;
  }
  ShowLoadedBonusPieces(*this, kClassicBomb, [this](CPiece& piece) { GiveBonusPicture(piece); });
  ShowRowsLeft(true);
  nextRow.clear();
  nextRow.resize(map.width);
  timeBuildLine = row[0];
  timeFragStep = row[1];
  timePassed = row[2];
  rowCount = count;
  rowAdded = added;
  timeStep = step;
  if (ending == 1) {
    // The fill is not resumed: a short explosion with nothing marked, then the next level.
    nextLevelPending = true;
    for (auto& piece : map.cells) {
      if (piece != nullptr) piece->exploding = false;
    }
    // With nextLevelPending set, Update lets this explosion run out and then calls NewGame for the
    // stored level.
    map.hasExplode = true;
    rowLength = int(map.width);
    SetRowsLeft(0);
    return true;
  }
  for (int i = 0; i < row[3]; ++i) {
    const int colour = store.GetInt(RowKey(i).c_str(), -1);
    if (colour != -1) PutRowPiece(*this, nextRow, i, MakePiece(colour));
  }
  rowLength = row[3];
  SetRowsLeft(rowCount - rowAdded);
  return true;
}

}  // namespace SpaceCollapse
