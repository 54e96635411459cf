// SpaceGRush::RTurnField: the field with its turn states, timed reveals, row pushes, scoring, recording and playback.
#pragma once

#include "games/grush/model/Family.h"
#include "games/grush/model/Field.h"

namespace SpaceGRush {

enum RTurnState {
  kIdle = 0,
  kDestroy = 1,
  kFall = 2,
  kSlide = 3,
  kPushIn = 4,
  kSettle = 5,
  kPlaybackMove = 6,
  kPlaybackHint = 7,
  kRowOut = 8,
  kRowIn = 9,
};

// The turn state machine over the field, without pictures: what the screen shows of it arrives
// through the hooks, which do nothing here (the screen version replaces them). The main field is
// linked to its family and to the next row; a field with no family plays with default rules and
// neither records nor keeps its settled state (the move search of a player simulates with such copies).
class RTurnField : public RField {
 public:
  RTurnField() = default;
  RTurnField(const RTurnField&) = default;
  RTurnField& operator=(const RTurnField&) = default;

  // Shares the family's rules and, for the main field, takes the next row.
  void Link(RFamily* familyOfField, RTurnField* next);

  // A new game's field and turn state. False when the rules cannot give a field (see RuleFault).
  bool NewField() override;
  void Save(OConfig& store) override;
  bool Load(OConfig& store) override;

  // One rotation and the start of its consequences; false for an empty cell.
  bool RotateAt(int column, int row, bool clockwise);
  // A player's rotation: only when the turn is idle and no row push is waiting; recorded.
  bool RotateByPlayer(int column, int row, bool clockwise);
  void Tick(int ms);
  // Tick would change nothing but the game clock until a rotation: the turn idle with nothing
  // waiting, no playback, no timed reveal (the Time kind) and the game not over.
  bool AtRest() const;
  // Time at rest that no Tick passed: the game clock counts it.
  void CountRest(int ms);
  void RevealOne();
  void StartRecording();
  void StartPlayback();
  // Frames the move the search finds, when the turn is idle and no playback runs.
  void ShowHint();
  // The screen version places its sprites as the quarters stand; nothing here.
  virtual void UpdateSprites() {}

  // Whether the turn is idle with no row push waiting, so that a player's rotation is taken.
  bool AcceptsRotation() const { return state == kIdle && !pushPending; }
  int Kind() const { return family != nullptr ? family->kind : kStrip; }
  // The position a settle leaves, for comparing a game with its playback: quarters, score and the
  // rows that have entered so far.
  std::string SettledState() const;

  // Steps per tick of ms milliseconds at the family's speed (one whole step each when instantSteps).
  double FadeStep(int ms) const;
  double MoveStep(int ms) const;

  int fadeLevel = 0;
  double offset = 0;
  int animColumn = 0;
  bool pushPending = false;
  bool revealPending = false;
  int timeAccumulator = 0;
  bool revealed[kRowText] = {};
  int state = kIdle;
  int clock = 0;
  int settledLastColumn = 0;
  bool skipScoring = false;
  int addInterval = 1000;
  bool refreshSprites = false;
  int score = 0;
  int turnDestroyed = 0;
  int settledColourCount = 0;
  RTurnField* nextRow = nullptr;
  bool gameOver = false;
  bool recording = false;
  bool playback = false;
  // The settle that is running was made by a recorded time mark (its reveal), not by a turn.
  bool settleFromTimeMark = false;
  // Every fade and move completes in one tick (for simulations).
  bool instantSteps = false;
  RFamily* family = nullptr;

 protected:
  // Hooks for the screen version.
  virtual void PlaySound(int) {}
  virtual void ShowFrame(int, int) {}
  virtual void HideFrames() {}
  // Frames the cell under the mouse (at a settle outside playback).
  virtual void FrameCellUnderCursor() {}
  virtual void ShowDestroyFade() {}
  virtual void ShowFallOffset() {}
  virtual void ShowSlideOffset() {}
  virtual void ShowPushOffset() {}
  // Next row: its revealed quarters at this transparency (the row fading out).
  virtual void ShowRevealedFade(int) {}
  // The new bottom row at fadeLevel (the row fading in).
  virtual void ShowBottomRowFade() {}
  virtual void RedrawDirty() {}
  // After every settle, its scoring and end test done.
  virtual void OnSettle() {}

 private:
  void TickIdle(int ms);
  void TickDestroy(int ms);
  void TickFall(int ms);
  void TickSlide(int ms);
  void TickPushIn(int ms);
  void TickRowOut(int ms);
  void TickRowIn(int ms);
  void Settle();
  // The fields into the settled store and the current recording into the settled one.
  void KeepSettled();
  void TickPlaybackHint();
  void TickPlaybackMove();
  void ScoreTurn(int colours);
  void BeginDestroy();
  void BeginSlide();
  // After quarters fell or columns slid: new groups fade, else (when asked) a column slides, else the settle.
  void AfterQuartersMoved(bool slideNext);
  // Up to ElemsToAdd quarters of the next row shown; a full row asks for the push instead.
  void RevealSome();
  void SkipIdleTime();
  int IntervalFor(int column) const;
};

// The family's ColorCount and MaxNear become the drawing values of the main field and its next row.
void ApplyFieldSettings(RTurnField& mainField);

}  // namespace SpaceGRush
