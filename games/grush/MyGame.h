// SpaceGRush::AMyGame: the rotating-rows window's play: the two fields, the recordings, saves, demo and replay.
#pragma once

#include <memory>

#include "games/grush/GRushWnd.h"

namespace SpaceGRush {

class RShellFieldScreen;

class AMyGame : public AGRushWnd {
 public:
  explicit AMyGame(AMainWnd* owner);
  ~AMyGame() override;

  void Tick(int elapsedMs) override;
  bool AtRest() override;
  void OnWoken(int restedMs) override;
  OClipControl* OnMouseMove(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  OClipControl* OnLButtonDown(int x, int y) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  void OnClick(OClipButton* button) override;
  void NewGame() override;
  void SaveState() override;
  void LoadState(bool optionsOnly) override;
  void SaveSnapshot() override;
  void RestoreSnapshot() override;
  void StartDemo(bool withSnapshot) override;
  void StopDemo(bool restore) override;
  void ApplyOptions() override;
  void Pause() override;
  void Resume() override;
  void AfterInit() override;
  void StartReplay(bool withSnapshot) override;
  void StopReplay(bool restore) override;
  int GetGameOverCode() override;

 private:
  bool Free() const { return !paused && !demoMode && !replaying; }
  // The family kind and difficulty of the window's game, and its rules.
  void TakeWindowRules();
  // The window's picture choices become the family's.
  void TakePictureChoices();
  void ShowSprites(bool shown);

  std::unique_ptr<RShellFieldScreen> fieldScreen_;
  // The played game's end was taken (shown, or the playback restarted); cleared by the next field.
  bool endTaken_ = false;
};

}  // namespace SpaceGRush
