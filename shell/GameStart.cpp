// AMainWnd: starting a game through the family registry, and the tile cover and uncover.
#include "shell/GameWnd.h"
#include "shell/GameRegistry.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

#include "engine/Controls.h"
#include "engine/ClipString.h"
#include "engine/Random.h"

// Replaces the shell's running game with a new one and runs the tile curtain that covers and
// uncovers the window. StartGame saves and destroys the old game, clears what it left on the
// shell, then builds the next one through its registry entry. BeginCover lists the free grid
// cells, CoverStep fills random ones until cellCount tiles stand, and UncoverStep takes tiles away
// at random. shellState tells which phase has been reached.
void AMainWnd::HidePauseLogo() {
  if (pauseLogo == nullptr) return;
  SetClipVisible(pauseLogo, false);
  pauseLogo->vx = 0;
  pauseLogo->vy = 0;
}

bool AMainWnd::StartGame(int family, int kind) {
  int startLevel = -1;
  const int oldFamily = gameIndex;
  if (game) {
    game->SaveState();
    const tilebox::GameFamily* old = tilebox::gameRegistry().Find(oldFamily);
    if (old && old->startLevel) startLevel = old->startLevel(game.get());
    // The window goes first: it deletes its own labels and clips; what it leaves is removed after.
    game.reset();
    RemoveGameObjects();
  }
  HidePauseLogo();
  const tilebox::GameFamily* entry = tilebox::gameRegistry().Find(family);
  const int windowKind = entry && entry->kindOf ? entry->kindOf(kind) : kind;
  if (entry != nullptr && windowKind >= 0) {
    // Set before the window is made and initialised, because the game's Family() reads it for
    // titles and layout; if no game results, it becomes 255 below.
    gameIndex = static_cast<std::uint8_t>(family);
    game = entry->make(this);
  }
  if (!game) {
    gameIndex = 255;
  } else {
    game->kind = windowKind;
    game->Init();
    // Set again so that LoadState opens the state file of this kind, whatever Init left in the
    // field.
    game->kind = windowKind;
    game->LoadState(false);
    // A game continued from its state file is the player's, as one started with NewGame: a demo
    // ended by input puts it back.
    game->playing = !newGameRequested;
    // Comes after LoadState, so that loading cannot replace the carried-over start level.
    if (family == oldFamily && startLevel >= 0 && entry->setStartLevel) entry->setStartLevel(game.get(), startLevel);
  }
  SortByDepth();
  return true;
}

void AMainWnd::RemoveGameObjects() {
  if (!gameClips.empty()) {
    for (OClip* clip : gameClips) clip->life = 0;
    // Only the game's clips have life 0 here; the base removes and deletes them.
    OEngine::RemoveDead(true);
    gameClips.clear();
  }
  if (!gameControls.empty()) {
    std::vector<OClipControl*> controlsOfGame;
    controlsOfGame.swap(gameControls);
    for (OClipControl* control : controlsOfGame) OEngine::RemoveControl(control, true);
  }
}

void AMainWnd::GridSize(int& columns, int& rows, int& tileW, int& tileH) const {
  tileW = tileClip ? tileClip->width : 0;
  tileH = tileClip ? tileClip->height : 0;
  // Twenty pixels are kept for margins: a width of 800 with 60-pixel tiles gives 780 / 60 = 13
  // columns. Without a tile picture the grid is 0 by 0.
  columns = tileW > 0 ? (width - 20) / tileW : 0;
  rows = tileH > 0 ? (height - 20) / tileH : 0;
  if (columns < 0) columns = 0;
  if (rows < 0) rows = 0;
}

OClip* AMainWnd::MakeTile(int x, int y, double z) {
  auto* tile = new OClip();
  tile->CopyFrom(tileClip);
  const int frame = tileClip && tileClip->frameCount > 0 ? tilebox::RandBelow(tileClip->frameCount) : 0;
  tile->SetFrame(frame, -1);
  tile->stopped = true;
  tile->x = x;
  tile->y = y;
  tile->z = z;
  OEngine::AddClip(tile);
  // A tile the engine did not take in has no owner, so it is deleted here. CoverStep stores the
  // null all the same, hence the null checks before RemoveClip.
  if (!ContainsClip(tile)) {
    delete tile;
    return nullptr;
  }
  return tile;
}

void AMainWnd::OnCoverBegin() {}

void AMainWnd::BeginCover() {
  shellState = kShellCovering;
  OnCoverBegin();
  for (OClip* tile : placedTiles) {
    if (tile) OEngine::RemoveClip(tile, true);
  }
  placedTiles.clear();
  freeCells.clear();
  int columns = 0, rows = 0, tw = 0, th = 0;
  GridSize(columns, rows, tw, th);
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) freeCells.push_back({tw * i + 10, th * j + 11});
  }
  cellCount = columns * rows;
}

void AMainWnd::CoverStep() {
  const int n = animationOn ? 10 : cellCount;
  // With animation off and no cells, n is 0; the second condition still allows one pass, which
  // sets kShellCovered.
  for (int k = 0; k < n || (n == 0 && k == 0); ++k) {
    if (static_cast<int>(placedTiles.size()) >= cellCount || freeCells.empty()) {
      shellState = kShellCovered;
      continue;
    }
    const int c = tilebox::RandBelow(static_cast<int>(freeCells.size()));
    const XY cell = freeCells[static_cast<std::size_t>(c)];
    freeCells.erase(freeCells.begin() + c);
    placedTiles.push_back(MakeTile(cell.x, cell.y, -5000000));
  }
}

void AMainWnd::UncoverStep() {
  // One pass more than there are tiles, so that with animation off the same call also finds the
  // list empty and sets kShellRunning.
  const int n = animationOn ? 10 : static_cast<int>(placedTiles.size()) + 1;
  for (int k = 0; k < n; ++k) {
    if (placedTiles.empty()) {
      shellState = kShellRunning;
      return;
    }
    const int c = tilebox::RandBelow(static_cast<int>(placedTiles.size()));
    OClip* tile = placedTiles[static_cast<std::size_t>(c)];
    placedTiles.erase(placedTiles.begin() + c);
    if (tile) OEngine::RemoveClip(tile, true);
  }
}
