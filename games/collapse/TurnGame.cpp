// SpaceCollapse::CTurnGame: the Turn mode, the player and the computer taking turns on one board.
#include "games/collapse/TurnGame.h"

#include <cstdio>

#include "engine/Config.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"
#include "shell/SavedGameState.h"

namespace SpaceCollapse {

// Runs a match in which the player and the computer take turns removing groups from one shared
// board, each turn climbing through group sizes from 2 up to m_series. Update drives it: it renews
// the turn text, lets SideMove play for the computer or the demo, and ends the match once no group
// of a permitted size is left. Moves of both sides pass through Click, which scores the group and
// raises the smallest size allowed next; OnSettled then decides whether the turn changes hands.
CTurnGame::CTurnGame(CGlobal& family) : CGameField(family) {}

CTurnGame::~CTurnGame() { RemovePanel(); }

// Relabels the whole board on each call into groups_, so a returned reference shows the board only
// until the next call or board change.
const GroupLabels& CTurnGame::Groups() {
  map.Colours(colours_);
  groups_.Label(colours_, map.width, map.height);
  return groups_;
}

bool CTurnGame::HasGroupWithin(int smallest, int largest) {
  for (int size : Groups().sizes) {
    if (size >= smallest && size <= largest) return true;
  }
  return false;
}

// Counts from 2, not m_curentSeries, because the next turn starts at 2 again. With m_series 3 and
// only groups of 5 left, the match is over.
bool CTurnGame::IsOver() { return !HasGroupWithin(2, m_series); }

// EndTransfer does not alter the verdict: a losing player drops to 0, and on a tie the computer
// does.
int CTurnGame::GameOverCode() const { return global.scores < m_compScores ? 1 : 2; }

void CTurnGame::RemovePanel() {
  if (screen != nullptr) {
    screen->Remove(compDisplay_);
    screen->Remove(turnLabel_);
  }
  // Unload and the destructor both come here, so the ids are zeroed to keep a second call from
  // removing them again; Load also takes 0 to mean that the counter must be added.
  compDisplay_ = 0;
  turnLabel_ = 0;
  hasTurnLabel_ = false;
  shownText.clear();
}

void CTurnGame::ShowTurnLabel(int depth) {
  if (hasTurnLabel_) {
    if (screen != nullptr) screen->ShowLabel(turnLabel_, true);
    return;
  }
  // Blank text at a provisional place: UpdateTurnText supplies the wording and the final position.
  if (screen != nullptr) turnLabel_ = screen->AddLabel(" ", 10, 10, depth);
  hasTurnLabel_ = true;
  shownText.clear();
}

void CTurnGame::ShowCompScores() {
  if (screen != nullptr) screen->SetNumber(compDisplay_, m_compScores);
}

bool CTurnGame::Init(unsigned w, unsigned h) {
  if (!attached) return false;
  if (!ResizeBoard(w, h)) return false;
  ShowTurnLabel(-10);
  map.cellSize = map.CellSize(areaWidth);
  if (screen != nullptr) {
    // Init may run again on the same screen; without this a second counter would be drawn over the
    // first.
    screen->Remove(compDisplay_);
    compDisplay_ = screen->AddNumber(600.0, kCompScoreY, 8, 0);
  }
  return true;
}

void CTurnGame::Unload() {
  RemovePanel();
  CGameField::Unload();
}

void CTurnGame::NewGame() {
  global.scores = 0;
  m_curentSeries = m_series = 2;
  m_whoseTurn = 0;
  m_compScores = 0;
  global.ShowCompScoreCaption();
  ShowCompScores();
  shownText.clear();
  UpdateTurnText();
  CGameField::NewGame();
}

void CTurnGame::Save(OConfig& store) {
  store.SetInt("m_series", m_series);
  store.SetInt("m_curentSeries", m_curentSeries);
  store.SetInt("m_whoseTurn", m_whoseTurn);
  store.SetInt("m_compScores", m_compScores);
  CGameField::Save(store);
}

bool CTurnGame::Load(OConfig& store) {
  const int series = store.GetInt("m_series", -1);
  const int current = store.GetInt("m_curentSeries", -1);
  const int whoseTurn = store.GetInt("m_whoseTurn", -1);
  if (series == -1 || current == -1 || whoseTurn == -1) return false;
  // A turn no game can reach makes the save unusable: a new game follows.
  if (whoseTurn < 0 || whoseTurn > 1 || series < 2 || current < 2 || current > series + 1) return false;
  // A game saved without the computer's points had none yet; points below 0 or beyond the counter
  // are no game's.
  const int compScores = store.GetInt("m_compScores", 0);
  if (compScores < 0 || compScores > tilebox::kScoreMax) return false;
  // The turn fields are assigned only after the base has loaded, so a refused save leaves them as
  // they were.
  if (!CGameField::Load(store)) return false;
  m_series = series;
  m_curentSeries = current;
  m_whoseTurn = whoseTurn;
  m_compScores = compScores;
  if (screen != nullptr && compDisplay_ == 0) compDisplay_ = screen->AddNumber(600.0, kCompScoreY, 8, 0);
  ShowCompScores();
  ShowTurnLabel(-100);
  // A game loaded into a fresh family window finds the caption hidden: the computer's points need it.
  global.ShowCompScoreCaption();
  return true;
}

std::string CTurnGame::TurnText() {
  // Two blanks, not an empty string, so the text still differs from a cleared shownText and gets
  // written.
  if (IsOver()) return "  ";
  char text[64];
  if (ComputersTurn()) {
    std::snprintf(text, sizeof text, "Computer\n%d-%d blocks ", m_curentSeries, m_series);
  } else {
    std::snprintf(text, sizeof text, "Your turn\n%d-%d blocks", m_curentSeries, m_series);
  }
  return text;
}

void CTurnGame::UpdateTurnText() {
  const std::string text = TurnText();
  if (text == shownText) return;
  // Recorded even without a screen, since AtRest compares it with TurnText.
  shownText = text;
  if (screen != nullptr && hasTurnLabel_) screen->SetLabel(turnLabel_, text, 600, kTurnCaptionY, -100);
}

int CTurnGame::Hover(int cell) {
  if (ComputersTurn()) return 0;
  const int r = CGameField::Hover(cell);
  if (r >= 2) {
    // A group outside this turn's sizes is unlit, yet its size is still returned.
    if (r < m_curentSeries || r > m_series) {
      map.ClearHighlight();
    } else if (!map.hasNormalize) {
      global.PlaySound(12);
    }
  }
  return r;
}

void CTurnGame::Click(int cell) {
  if (map.hasExplode) return;
  map.ClearHighlight();
  // The base Hover is called because this class's own returns 0 on the computer's turn, which
  // would refuse the computer's moves.
  const int n = CGameField::Hover(cell);
  if (n < m_curentSeries || n > m_series) {
    // A refused click leaves no group lit.
    map.ClearHighlight();
    return;
  }
  if (ComputersTurn()) {
    m_compScores = AddPoints(m_compScores, CollectorPoints(n));
    ShowCompScores();
  } else {
    global.scores = AddPoints(global.scores, CollectorPoints(n));
  }
  CGameField::Click(cell);
  // Sizes must rise within a turn: after a group of 3 in a 2-5 turn, 4-5 remain.
  m_curentSeries = n + 1;
}

void CTurnGame::OnSettled() {
  if (m_curentSeries <= m_series && HasGroupWithin(m_curentSeries, m_series)) return;
  if (ComputersTurn()) {
    m_whoseTurn = 0;
    // The limit grows only after the computer's turn, so both sides play 2-2 before either plays
    // 2-3.
    ++m_series;
  } else {
    m_whoseTurn = 1;
  }
  m_curentSeries = 2;
}

void CTurnGame::SideMove(int ms, int& timer) {
  // Time adds up while the board is busy too, so a move can follow as soon as the board is still.
  timer += ms;
  if (Busy() || timer <= kTurnMoveWait) return;
  timer = 0;
  const GroupLabels& groups = Groups();
  candidates.clear();
  for (unsigned i = 0; i < map.size; ++i) {
    if (groups.SizeAt(i) == m_curentSeries) candidates.push_back(int(i));
  }
  if (candidates.empty()) {
    // The side works up to the smallest size it can take, one step per move time.
    ++m_curentSeries;
    return;
  }
  opponent.CopyBoard(map);
  const int cell = opponent.Choose(candidates, m_curentSeries);
  // The chosen group is measured on the real board; if it does not fit, this size is skipped.
  const int n = map.GroupSize(cell);
  if (n < m_curentSeries || n > m_series) {
    ++m_curentSeries;
  } else {
    Click(cell);
  }
  map.ClearHighlight();
}

void CTurnGame::EndTransfer() {
  // The side with fewer points loses them to the other; on a tie the player takes them.
  if (global.scores < m_compScores) {
    m_compScores = AddPoints(m_compScores, global.scores);
    global.scores = 0;
  } else {
    global.scores = AddPoints(global.scores, m_compScores);
    m_compScores = 0;
  }
  ShowCompScores();
}

bool CTurnGame::AtRest() { return !ComputersTurn() && WaitsForThePlayer() && TurnText() == shownText; }

void CTurnGame::Update(int ms) {
  if (!Busy()) UpdateTurnText();
  if (EndFinishedPulse(ms)) return;
  // The end is judged only on a still board, as falling blocks may yet form a group.
  if (Busy() || !IsOver()) {
    if (ComputersTurn()) {
      SideMove(ms, global.counters.turnComputerMove);
    } else if (autoPlay) {
      SideMove(ms, global.counters.turnDemoMove);
    }
  } else {
    finished = true;
    EndTransfer();
  }
  CGameField::Update(ms);
}

}  // namespace SpaceCollapse
