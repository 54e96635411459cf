// AMainWnd: the shell screen: settings, backgrounds, title-bar buttons, labels, the running game and the cover.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/Parts.h"

class AClipString;
class AGameWnd;
class OClipButton;

enum ShellState : std::uint8_t {
  kShellStart = 0,
  kShellStartPick = 1,
  kShellRunning = 3,
  kShellCovering = 4,
  kShellUncovering = 5,
  kShellCovered = 6,
  kShellGameOverLabel = 7,
};

class AMainWnd : public OEngine {
 public:
  struct XY {
    int x = 0;
    int y = 0;
  };

  AMainWnd(OWindow* owner, int x, int y, int w, int h);
  ~AMainWnd() override;

  void RemoveAll(bool deleteClips) override;
  void RemoveClip(OClip* clip, bool deleteIt) override;
  void RemoveControl(OClipControl* control, bool deleteIt) override;
  void RemoveDead(bool deleteThem) override;
  void AddClip(OClip* clip) override;
  void AddControl(OClipControl* control) override;
  void Tick(int elapsedMs) override;
  bool AtRest() override;
  void OnWoken(int restedMs) override;
  OClipControl* OnMouseMove(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  int OnRButtonUp(int x, int y) override;
  OClipControl* OnLButtonDown(int x, int y) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  int OnKeyUp(int key, int modifiers) override;
  void OnClick(OClipButton* button) override;
  void OnChar(int ch, int modifiers) override;
  void OnChildClosed(OEngine* child, int result) override;
  void OnClipFinished(OClip* clip) override;
  void OnClipWaypoint(OClip* clip, PointSpeed point) override;
  void OnClipPathDone(OClip* clip, PointSpeed point) override;
  void Show(OEngine** currentHolder) override;
  void Close(int result) override;

  // Loads the pictures, the settings, the buttons, the labels and the slow music; covers the screen.
  // A missing picture or button ends the program with its message.
  void Init();
  bool StartGame(int family, int kind);
  void RemoveGameObjects();
  // Hides the pause logo and stops it where it stands: hidden, it would travel on unseen and keep
  // the screen awake.
  void HidePauseLogo();
  void BeginCover();
  // Puts the window in the middle of the desktop with this screen's size, as the intro hands over.
  // Full screen takes no size: a full-screen window leaves it first, and Show puts the window mode
  // back, now with the picture at this size.
  void CentreWindow();
  void CoverStep();
  void UncoverStep();
  virtual void OnCoverBegin();

  AGameWnd* Game() const { return game.get(); }
  bool Running() const { return game != nullptr && shellState == kShellRunning; }

  int gameKind = 0;
  bool globalAutosave = true;
  std::uint8_t shellState = kShellStart;
  OClipButton* minimizeButton = nullptr;
  OClipButton* exitButton = nullptr;
  OClipButton* windowModeButton = nullptr;
  OClipButton* helpButton = nullptr;
  OClipButton* optionsButton = nullptr;
  OClipButton* newGameButton = nullptr;
  std::string playerName;
  AClipString* menuLabel = nullptr;
  AClipString* makerLabel = nullptr;
  AClipString* moreGamesLabel = nullptr;
  OClip* defaultBackground = nullptr;
  OClip* facetrunBackground = nullptr;
  OClip* grushBackground = nullptr;
  // Shows or hides a family's own background (facetrunBackground, grushBackground): hidden, it
  // holds its clip file's bytes only, and it is decoded again when it shows.
  void ShowFamilyBackground(OClip* background, bool shown);
  OClip* pauseLogo = nullptr;
  OClip* panelPicture = nullptr;
  bool windowMode = true;
  bool demoRequested = false;
  // The picker's entry (0 to 11) when it closes; set by the game picker.
  int pickerChoice = -1;
  AClipString* gameOverLabel = nullptr;
  std::vector<XY> freeCells;
  int cellCount = 0;
  std::vector<OClip*> placedTiles;
  std::uint8_t gameIndex = 255;
  OConfig settings;
  std::unique_ptr<AGameWnd> game;
  XY buttonHome[6];
  std::vector<OClip*> gameClips;
  std::vector<OClipControl*> gameControls;

 private:
  // Loads a picture of the shell into a new clip on it; with `file`, the file's bytes are kept there.
  OClip* LoadPicture(const char* path, int x, int y, int z, bool& failed, std::vector<std::uint8_t>* file = nullptr);
  // The family backgrounds are loaded (and so checked) with the shell's other pictures at start; the
  // bytes of their files decode them again when they show.
  struct StoredPicture {
    OClip* clip = nullptr;
    std::vector<std::uint8_t> file;
  };
  std::vector<StoredPicture> storedPictures_;
  OClipButton* LoadButton(const char* path, bool& failed);
  void ReadSettings();
  // Empties the store and writes the settings keys; "GameKind" only for a running game.
  void WriteSettings(std::optional<int> runningKind);
  void HoverButtons();
  void ToggleWindowMode();
  // Columns and rows of the cover grid, and the top-left corner of a cell.
  void GridSize(int& columns, int& rows, int& tileW, int& tileH) const;
  OClip* MakeTile(int x, int y, double z);
  OClipButton* Buttons(int i) const;

  // What the tick ticks besides the game and the clips, and the same list asked by AtRest.
  OParts parts_;
  bool settingsRead_ = false;  // the file was read: only then is it written back
};
