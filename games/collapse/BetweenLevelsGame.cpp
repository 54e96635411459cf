// SpaceCollapse::CBetweenLevelsGame: the Classic mode's bonus stage, a full board of block patterns to clear in time.
#include "games/collapse/BetweenLevelsGame.h"

#include <algorithm>

#include "engine/Random.h"
#include "games/collapse/Global.h"

namespace SpaceCollapse {

namespace {

// Runs a timed stage in phases that Update steps through: an intro, play against the clock, an end
// phase, then finished. StartBonus sets the family score aside in keptScore and zeroes it, and
// NewGame fills the board once the intro has run. Click then scores from zero, EndStage adds that
// score to itself for a board cleared in time or shows the failure banner, and the end phase adds
// keptScore back. The intro and the end phase share phaseTimer, so each must zero it on leaving.
constexpr const char* kIntroText = "if you clear\nthe board in\nseveral seconds\nyou will get\nthe bonus\nharry up!!!";
constexpr const char* kFailureText = "You have failed\nto get the bonus";
constexpr int kBlockWidth = 4;
constexpr int kBlockHeight = 3;
constexpr int kDemoPauseMs = 1300;

}  // namespace

CBetweenLevelsGame::CBetweenLevelsGame(CGlobal& family) : CGameField(family) { splitBoard = true; }

CBetweenLevelsGame::~CBetweenLevelsGame() {
  floating.Clear(screen);
  RemoveTimerDisplay();
  if (screen != nullptr) {
    screen->Remove(introText);
    screen->Remove(failureText);
  }
}

bool CBetweenLevelsGame::Attach(CFieldScreen* screenOfField, OClip* const* pieceTable, OClip* const* bonusTable,
                                unsigned x, unsigned y, unsigned areaW, unsigned areaH) {
  // The old banners have to go while screen is still the one they were added to, before the base
  // Attach is handed the new one.
  if (screen != nullptr) {
    screen->Remove(introText);
    screen->Remove(failureText);
  }
  CGameField::Attach(screenOfField, pieceTable, bonusTable, x, y, areaW, areaH);
  if (screen != nullptr) {
    introText = screen->AddBanner(kIntroText, true, 35, 150, -100, false);
    failureText = screen->AddBanner(kFailureText, true, 25, 150, -100, true);
  }
  return true;
}

void CBetweenLevelsGame::RemoveTimerDisplay() {
  if (hasTimerDisplay && screen != nullptr) screen->Remove(timerDisplay);
  timerDisplay = 0;
  hasTimerDisplay = false;
}

// 59999 ms reads as 59, and the last 999 ms read as 0 although play still goes on.
void CBetweenLevelsGame::ShowTime() {
  // The display counts whole seconds and stops at 0.
  if (hasTimerDisplay && screen != nullptr) screen->SetNumber(timerDisplay, std::max(0, timeLeft) / 1000);
}

void CBetweenLevelsGame::ShowPieces(bool show) {
  for (auto& piece : map.cells) {
    if (piece != nullptr && piece->clip != nullptr) piece->clip->visible = show;
  }
  floating.Clear(screen);
}

void CBetweenLevelsGame::Unload() {
  CGameField::Unload();
  RemoveTimerDisplay();
  floating.Clear(screen);
  if (screen != nullptr) {
    // Hidden rather than removed: the next StartBonus shows the same two items again.
    screen->HideBanner(introText);
    screen->HideBanner(failureText);
  }
}

bool CBetweenLevelsGame::IsOver() {
  if (map.hasExplode || map.hasNormalize || floating.Shown()) return false;
  return finished;
}

bool CBetweenLevelsGame::StartBonus(unsigned w, unsigned h, int colours, int delayMs, double rise, int fragments,
                                    int timeOnLevel) {
  global.HideCaption();
  // Both refusals return before the score is touched, so a failed start leaves the family score as
  // it was.
  if (!attached) return false;
  ClearBoard();
  if (!map.Resize(w, h)) return false;
  colourCount = std::max(1, colours);
  // The timer shows once the intro has ended.
  RemoveTimerDisplay();
  finished = false;
  delay = delayMs;
  speed = rise;
  bonusFragments = fragments;
  map.cellSize = map.CellSize(areaWidth);
  // The score before the stage is kept from its start: a save during the intro keeps it too.
  keptScore = global.scores;
  global.scores = 0;
  introPhase = true;
  endPhase = false;
  phaseTimer = 0;
  if (screen != nullptr) {
    screen->ShowBanner(introText, 35, 150, -100);
    screen->HideBanner(failureText);
  }
  // The clock is set now but stands still through the intro, whose branch in Update returns before
  // the time is subtracted.
  timeLeft = timeOnLevel;
  return true;
}

void CBetweenLevelsGame::Fill(int x, int y, int colour) {
  const int w = int(map.width);
  if (x < 0 || y < 0 || x >= w || y >= int(map.height)) return;
  const int cell = x + y * w;
  // An occupied cell keeps its piece. FillBlock relies on this: it lays the pattern first, then
  // runs the second colour over the whole block.
  if (map.At(cell) == nullptr) PlaceNewPiece(cell, colour);
}

// Returns the colour used last. With 4 colours and c = 3, pattern 2 puts 3 in the top right
// corner, fills the rest with (3 + 1) % 4 = 0 and returns 0, while pattern 1 is all 3 and returns
// 3.
int CBetweenLevelsGame::FillBlock(int x0, int x1, int y0, int y1, int pattern, int c) {
  const int next = (c + 1) % colourCount;
  auto first = [&](int x, int y) {
    // A block cut by the board's edge can be smaller than its pattern. With x0 == x1, the cell x1
    // - 1 belongs to the block on the left and must not be filled from here.
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1) Fill(x, y, c);
  };
  switch (pattern) {
    case 1:
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) Fill(x, y, c);
      }
      return c;
    case 2:
      first(x1 - 1, y0);
      first(x1, y0);
      first(x1, y0 + 1);
      break;
    case 3:
      first(x0, y1 - 1);
      first(x0, y1);
      first(x0 + 1, y1);
      break;
    case 4:
      first(x1, y0);
      break;
    case 5:
      first(x0, y1);
      break;
    default:
      // Patterns 6 and 7 are the same staircase: column k is k + 1 cells deep from the top. In a
      // full 4 x 3 block the depths are 1, 2, 3 and 3, the last one cut at y1.
      for (int k = 0; k < 4; ++k) {
        for (int y = y0; y <= y0 + k; ++y) first(x0 + k, y);
      }
      break;
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) Fill(x, y, next);
  }
  return next;
}

void CBetweenLevelsGame::NewGame() {
  global.scores = 0;
  undo.Clear();
  if (map.size == 0) return;
  ClearBoard();
  global.ShowTimeCaption();
  finished = false;
  BuildScaledBitmaps();
  const int w = int(map.width);
  const int h = int(map.height);
  colourIndex = tilebox::Rand() % colourCount;
  // Rounded up so that a partial block covers the remainder: w = 10 gives (10 + 3) / 4 = 3
  // columns, the last from x0 = 8 to x1 = 9.
  const int columns = (w + kBlockWidth - 1) / kBlockWidth;
  const int rows = (h + kBlockHeight - 1) / kBlockHeight;
  std::vector<int> patterns(std::size_t(columns), 1);
  // One pattern serves a whole column of blocks; going down, only the colours change.
  for (int& pattern : patterns) pattern = tilebox::Rand() % 7 + 1;
  for (int i = 0; i < columns; ++i) {
    const int x0 = kBlockWidth * i;
    const int x1 = std::min(x0 + kBlockWidth, w) - 1;
    for (int j = 0; j < rows; ++j) {
      const int y0 = kBlockHeight * j;
      const int y1 = std::min(y0 + kBlockHeight, h) - 1;
      colourIndex = (FillBlock(x0, x1, y0, y1, patterns[std::size_t(i)], colourIndex) + 1) % colourCount;
    }
    // The next column starts after the colour at the top of this column's last column.
    const CPiece* top = map.At(std::min(x0 + kBlockWidth - 1, w - 1));
    if (top != nullptr) colourIndex = (top->colour + 1) % colourCount;
  }
  map.hasExplode = false;
  map.hasNormalize = false;
  floating.active = false;
  ShowTime();
}

void CBetweenLevelsGame::EndStage() {
  endPhase = true;
  // Tested before timeLeft is overwritten below. A board emptied with exactly 0 ms left counts as
  // failed.
  if (timeLeft > 0 && CountPieces() == 0) {
    global.scores = AddPoints(global.scores, global.scores);
    floating.Show(*this, global.scores, int(map.size / 2), Pace());
  } else if (screen != nullptr) {
    screen->ShowBanner(failureText, 25, 150, -100);
  }
  timeLeft = -1;
}

void CBetweenLevelsGame::DemoStep(int ms) {
  int& timer = global.counters.stageDemoMove;
  // The timer also runs while pieces explode or move, so the pause counts from the last demo
  // click. If the board takes longer than that to settle, the next click follows at once.
  timer += ms;
  if (map.hasExplode || map.hasNormalize || map.AnyMoving() || timer <= kDemoPauseMs) return;
  timer = 0;
  const int cell = ChooseDemoCell(nullptr);
  if (cell >= 0) Click(cell);
}

void CBetweenLevelsGame::Update(int ms) {
  // Comes before the phase branches so that a score still fades after finished is set; IsOver
  // stays false until it is gone.
  if (floating.Shown()) floating.Fade(*this, ms, global.counters.stageFloatingFade, Pace());
  if (finished) {
    CGameField::Update(ms);
    return;
  }
  if (introPhase) {
    phaseTimer += ms;
    if (phaseTimer > kStagePhaseMs) {
      NewGame();
      introPhase = false;
      phaseTimer = 0;
      if (screen != nullptr) {
        screen->HideBanner(introText);
        timerDisplay = screen->AddNumber(690.0, 302.0, 3, timeLeft / 1000);
        hasTimerDisplay = true;
      }
    }
    CGameField::Update(ms);
    return;
  }
  if (endPhase) {
    phaseTimer += ms;
    if (phaseTimer > kStagePhaseMs) {
      endPhase = false;
      phaseTimer = 0;
      if (screen != nullptr) screen->HideBanner(failureText);
      finished = true;
      // Happens once per stage, because finished sends later updates to the first branch.
      global.scores = AddPoints(global.scores, keptScore);
      RemoveTimerDisplay();
    }
    CGameField::Update(ms);
    return;
  }
  timeLeft -= ms;
  ShowTime();
  if (timeLeft < 0 || CountPieces() == 0) {
    EndStage();
    return;
  }
  // A board a click can no longer change fails at once, in play and in the demo alike.
  if (!map.hasExplode && !map.hasNormalize && CGameField::IsOver()) {
    ExplodeAll();
    EndStage();
    return;
  }
  if (autoPlay) DemoStep(ms);
  CGameField::Update(ms);
}

void CBetweenLevelsGame::Click(int cell) {
  if (finished || endPhase || cell < 0 || unsigned(cell) >= map.size || map.At(cell) == nullptr || map.hasExplode ||
      map.hasNormalize)
    return;
  const int n = map.GroupSize(cell);
  if (n < SmallestGroup()) return;
  // With bonusFragments at 10, a group of 9 scores 2 * 9 = 18, while one of 10 scores 10 * 10 =
  // 100 and floats its points over the board.
  const int points = GroupPoints(n);
  if (n >= bonusFragments) floating.Show(*this, points, cell, Pace());
  global.scores = AddPoints(global.scores, points);
  CGameField::Click(cell);
}

int CBetweenLevelsGame::Hover(int cell) {
  if (finished || endPhase) return 0;
  const int r = CGameField::Hover(cell);
  // A pair is never shown highlighted: it cannot be removed.
  if (r == 2) map.ClearHighlight();
  if (r > 2 && !map.hasNormalize) global.PlaySound(12);
  return r;
}

}  // namespace SpaceCollapse
