// SpaceFacetRun::AGameField: the animated sliding-gem board: cubes on the screen, the shot's flight and slide, fades and sparks.
#include "games/facetrun/GameField.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/Star.h"
#include "games/facetrun/Global.h"
#include "games/facetrun/Sparks.h"

namespace SpaceFacetRun {

namespace {

// Turns the decisions of the rules into clips that move, fade and sparkle. Shoot asks the rules
// for a plan and launches shotCube; Tick, called once a frame, waits for it to stop, starts the
// slide if the plan has one, and then lands the move. Land puts the cubes into their final cells
// before it calls rules.Land, because the rules answer through CubeRemoved, CubeAdded and
// CubeDropped, which work on those cells. Removed cubes live on in dyingCubes until they have
// faded, and boardSettled and cubesFading publish that state to the rest of the family.
constexpr int kGone = 255;
constexpr int kRemovedFadeStep = 20;
constexpr int kFadeInFrom = 250;
constexpr int kLayoutFadeStep = -10;
constexpr int kNewCubeFadeStep = -25;
constexpr int kReplayFadeFrom = 150;
constexpr int kReplayFadeStep = -10;
constexpr int kSparksPerRemovedCube = 15;
constexpr int kRemovedSparkStep = -25;
constexpr int kFadeInSparkStep = -20;
// Cubes at least this transparent still sparkle as they fade in.
constexpr int kSparkleFrom = 20;

bool Vertical(int side) { return side == kBottom || side == kTop; }

// The sign of the flight along its axis.
double Heading(int side) { return side == kBottom || side == kRight ? -1.0 : 1.0; }

// Ends any flight: a target of -1 means that the axis has no target.
void Rest(ACube& cube, int cell) {
  const CellPos p = CellPosition(cell);
  cube.x = AGameField::CellX(p.col);
  cube.y = AGameField::CellY(p.row);
  cube.vx = cube.vy = 0;
  cube.targetX = cube.targetY = -1;
  cube.moving = false;
}

// New cubes start all but invisible.
void FadeIn(ACube& cube, int step) {
  cube.SetTransparency(kFadeInFrom);
  cube.SetFadeStep(step);
}

}  // namespace

AGameField::AGameField(OEngine* screenOfField, int Rules, int GameMode)
    : rules(Rules, GameMode), screen(screenOfField) {
  rules.events = this;
  cubesFading = false;
}

AGameField::~AGameField() {
  ReleaseCubes();
  for (auto& cube : dyingCubes) Discard(cube);
}

// The board starts behind the left launchers: with launcherWidth 40, column 0 stands at 12 + 40 +
// 11 = 63, so the launcher pictures must be loaded before cubes are placed.
double AGameField::CellX(int col) { return col * kCubeSize + 12 + launcherWidth + 11; }

double AGameField::CellY(int row) { return row * kCubeSize + 11 + launcherHeight + 11; }

void AGameField::Discard(std::unique_ptr<ACube>& cube) {
  if (cube == nullptr) return;
  // The clip leaves the screen before it is deleted, or the screen would keep a dangling pointer;
  // false leaves the deletion to the reset below.
  if (screen != nullptr) screen->OEngine::RemoveClip(cube.get(), false);
  cube.reset();
}

ACube& AGameField::PlaceCube(int cell, int colour) {
  auto& slot = cells[std::size_t(cell)];
  Discard(slot);
  slot = MakeCube(colour);
  Rest(*slot, cell);
  if (screen != nullptr) screen->OEngine::AddClip(slot.get());
  return *slot;
}

void AGameField::ReleaseCubes() {
  // struckCube only borrows a cube owned by cells, so it must not outlive them. moveInProgress
  // stays as it is; the next Tick finds no shotCube and clears it.
  struckCube = nullptr;
  for (auto& cube : cells) Discard(cube);
  Discard(shotCube);
}

void AGameField::Fill() {
  ReleaseCubes();
  rules.Fill();
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int colour = rules.cells[std::size_t(cell)];
    if (colour != 0) FadeIn(PlaceCube(cell, colour), kLayoutFadeStep);
  }
  Sparkle();
}

bool AGameField::Load(OConfig& store) {
  if (!rules.Load(store)) return false;
  RebuildCubes();
  return true;
}

void AGameField::RebuildCubes() {
  ReleaseCubes();
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int colour = rules.cells[std::size_t(cell)];
    if (colour != 0) PlaceCube(cell, colour);
  }
}

void AGameField::TakeBoard(const BoardRules& board) {
  rules = board;
  // The copy brought along the other board's event receiver; without this line its reports would
  // not reach this field.
  rules.events = this;
  moveInProgress = false;
  pushStarted = false;
  RebuildCubes();
}

void AGameField::PlaceReplayCube(int cell, int colour) {
  rules.cells[std::size_t(cell)] = colour;
  // Colours count from 1 and the table from 0, so colour must not be 0 here.
  rules.colourEnabled[std::size_t(colour - 1)] = true;
  ACube& cube = PlaceCube(cell, colour);
  cube.SetTransparency(kReplayFadeFrom);
  cube.SetFadeStep(kReplayFadeStep);
}

bool AGameField::IsOver() {
  const bool over = rules.IsOver();
  if (over) moveInProgress = false;
  return over;
}

// Sets only the axis of the shot; the other speed is still 0 from Rest. A shot from kRight gets vx
// = -VV and a targetX, while targetY stays -1.
void AGameField::SendTo(ACube& cube, int cell) const {
  const CellPos p = CellPosition(cell);
  const double v = rules.VV * Heading(plan_.side);
  if (Vertical(plan_.side)) {
    cube.vy = v;
    cube.targetY = CellY(p.row);
    cube.targetX = -1;
  } else {
    cube.vx = v;
    cube.targetX = CellX(p.col);
    cube.targetY = -1;
  }
}

void AGameField::Shoot(int side, int row, int col) {
  PlaySound(kLaunchSound);
  if (moveInProgress) return;
  const std::optional<ShotPlan> plan = rules.PlanShot(side, row, col);
  if (!plan) return;
  plan_ = *plan;
  moveInProgress = true;
  pushStarted = false;
  rules.shotSide = side;
  // A negative struckCell means that the shot meets no cube. The cell keeps owning the struck cube
  // until Land moves it.
  struckCube = plan_.struckCell >= 0 ? cells[std::size_t(plan_.struckCell)].get() : nullptr;
  shotCube = MakeCube(plan_.colour);
  Rest(*shotCube, plan_.startCell);
  // With a cube in the way the flight has two legs: first to frontCell, then, from StartSlide, to
  // shotCell.
  if (struckCube != nullptr) {
    SendTo(*shotCube, plan_.frontCell);
    struckCube->moving = true;
  } else {
    SendTo(*shotCube, plan_.shotCell);
  }
  if (screen != nullptr) screen->OEngine::AddClip(shotCube.get());
  shotCube->moving = true;
}

void AGameField::Tick() {
  if (!dyingCubes.empty()) DropFaded();
  // Recomputed after the faded cubes are dropped, so the board counts as settled in the very frame
  // in which the last one goes.
  boardSettled = dyingCubes.empty();
  if (cubesFading && boardSettled) Sparkle();
  if (shotCube == nullptr) {
    moveInProgress = false;
    struckCube = nullptr;
    return;
  }
  if (!moveInProgress) return;
  if (struckCube == nullptr) {
    if (!shotCube->IsMoving()) Land();
    return;
  }
  shotCube->moving = true;
  struckCube->moving = true;
  // pushStarted tells the two stops apart: the first starts the slide, the second falls through to
  // Land. A plan that does not slide lands at the first stop.
  if (!pushStarted && !shotCube->IsMoving() && plan_.slides) {
    StartSlide();
  } else if (!shotCube->IsMoving()) {
    Land();
  }
}

void AGameField::StartSlide() {
  SendTo(*struckCube, plan_.struckTo);
  SendTo(*shotCube, plan_.shotCell);
  pushStarted = true;
}

void AGameField::Land() {
  if (struckCube != nullptr) {
    // The struck cube leaves its old cell first, so that the cell is free if the shot ends there.
    // Moving the unique_ptr leaves the cube at its address, so struckCube stays valid.
    if (plan_.slides) cells[std::size_t(plan_.struckTo)] = std::move(cells[std::size_t(plan_.struckCell)]);
    Rest(*struckCube, plan_.struckTo);
  }
  Rest(*shotCube, plan_.shotCell);
  // This also empties shotCube, which is how the next Tick knows that nothing is in flight.
  cells[std::size_t(plan_.shotCell)] = std::move(shotCube);
  struckCube = nullptr;
  // The cubes stand on their cells before the rules remove any of them.
  rules.Land(plan_);
  moveInProgress = false;
  pushStarted = false;
}

void AGameField::DropFaded() {
  std::erase_if(dyingCubes, [this](std::unique_ptr<ACube>& cube) {
    // At kRemovedFadeStep an opaque cube needs 13 steps to get here, as 12 * 20 = 240 is still
    // below 255.
    if (cube->transparency < kGone) return false;
    Discard(cube);
    return true;
  });
}

void AGameField::Sparkle() {
  if (!facetRunGlobals.explodeEffect) {
    cubesFading = false;
    return;
  }
  bool fading = false;
  for (const auto& cube : cells) {
    if (cube == nullptr || cube->transparency < kSparkleFrom) continue;
    if (tilebox::RandBelow(100) < 50) AddSpark(*cube, kFadeInSparkStep, false);
    fading = fading || cube->transparency + cube->fadeStep <= 0;
  }
  cubesFading = fading;
}

void AGameField::AddSpark(const ACube& cube, int alphaStep, bool drifting) {
  AStar* star = AddCubeSpark(screen, cube, cube.colour - 1, alphaStep, true);
  if (star == nullptr || !drifting) return;
  // Each axis drifts by -1 with a chance of one in four, so about nine sparks in sixteen stand
  // still.
  star->vx = tilebox::RandBelow(4) == 0 ? -1 : 0;
  star->vy = tilebox::RandBelow(4) == 0 ? -1 : 0;
}

void AGameField::PlaySound(int id) { theSound.Play(id, true); }

void AGameField::CubeRemoved(int cell) {
  // The cell is emptied at once, so a new cube can take it while the old one is still fading.
  std::unique_ptr<ACube> cube = std::move(cells[std::size_t(cell)]);
  if (cube == nullptr) return;
  cube->SetFadeStep(kRemovedFadeStep);
  if (facetRunGlobals.explodeEffect) {
    for (int i = 0; i < kSparksPerRemovedCube; ++i) AddSpark(*cube, kRemovedSparkStep, true);
  }
  dyingCubes.push_back(std::move(cube));
  // Set here rather than left to the next Tick, so that code running in between already sees the
  // fade.
  boardSettled = false;
}

void AGameField::CubeAdded(int cell, int colour) {
  FadeIn(PlaceCube(cell, colour), kNewCubeFadeStep);
  cubesFading = true;
}

void AGameField::CubeDropped(int cell) { Discard(cells[std::size_t(cell)]); }

}  // namespace SpaceFacetRun
