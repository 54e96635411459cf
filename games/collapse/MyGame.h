// SpaceCollapse::AMyGame: the tile-collapse window's five mode slots, picture clips, demo snapshot and routing.
#pragma once

#include <array>
#include <memory>

#include "engine/Config.h"
#include "games/collapse/CollapseWnd.h"

class OClip;

namespace SpaceCollapse {

class CClassicCollapseGame;
class CClipCaption;
class CCollectorGame;
class CGameField;
class CRemoverGame;
class CShellFieldScreen;
class CTurnGame;

inline constexpr int kClipTableSize = 50;

class AMyGame : public ACollapseWnd {
 public:
  explicit AMyGame(AMainWnd* owner);
  ~AMyGame() override;

  void Tick(int elapsedMs) override;
  bool AtRest() override;
  OClipControl* OnMouseMove(int x, int y) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  void OnChildClosed(OEngine* dialog, int result) override;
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
  int GetGameOverCode() override;

  // The mode object of a kind 0-4; null for a slot whose mode is not built.
  CGameField* ModeOf(int modeKind) const;
  // The kind of the current mode, -1 without one.
  int CurrentKind() const;

  OConfig snapshotStore;
  std::unique_ptr<CCollectorGame> collector;
  std::unique_ptr<CGameField> collapse;
  std::unique_ptr<CRemoverGame> remover;
  std::unique_ptr<CTurnGame> turn;
  std::unique_ptr<CClassicCollapseGame> classic;
  CGameField* currentMode = nullptr;
  std::array<std::unique_ptr<OClip>, kClipTableSize> clips;
  std::array<OClip*, kClipTableSize> clipTable{};

 private:
  // Switches to the mode of the kind after unloading the current one.
  void SwitchMode(int modeKind);
  // A Classic game from the options' start level on the Classic board of the difficulty.
  void StartClassic();
  // Every piece of the current mode shows its normal frame of the current skins.
  void ShowSkinFrames();
  void WriteModeState(OConfig& store);
  void ReadSkins(OConfig& store);
  void SortAndRedraw(bool full);

  std::unique_ptr<CShellFieldScreen> fieldScreen_;
  std::unique_ptr<CClipCaption> caption_;
  std::unique_ptr<OClip> marker_;
};

}  // namespace SpaceCollapse
