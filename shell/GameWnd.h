// AGameWnd: the game-window base of every family: labels, overlays, pause, demo, replay, saves.
#pragma once

#include <string>
#include <vector>

#include "engine/Clip.h"
#include "engine/Config.h"
#include "engine/Parts.h"
#include "shell/SavedGameState.h"
#include "shell/ScoresTable.h"

class AClipString;
class AMainWnd;
class OClipButton;
class OClipControl;
class OEngine;

struct GamePoint {
  int x = 0;
  int y = 0;
};

class AGameWnd {
 public:
  explicit AGameWnd(AMainWnd* owner);
  AGameWnd(const AGameWnd&) = delete;
  AGameWnd& operator=(const AGameWnd&) = delete;

  virtual ~AGameWnd();
  virtual void Tick(int elapsedMs);
  // Nothing of the game is awake: no tick would change it until a message comes (the shell then
  // checks its own clips). A game that cannot tell says false.
  virtual bool AtRest() { return false; }
  // The window rested while the game was at rest: its ticks stood still for restedMs. A game
  // whose clock counts time that moves nothing adds it here.
  virtual void OnWoken(int /*restedMs*/) {}
  virtual OClipControl* OnMouseMove(int x, int y);
  virtual int OnRButtonDown(int x, int y);
  virtual int OnRButtonUp(int x, int y);
  virtual OClipControl* OnLButtonDown(int x, int y);
  virtual OClipControl* OnLButtonUp(int x, int y);
  virtual int OnKeyDown(int key, int modifiers);
  virtual int OnKeyUp(int key, int modifiers);
  virtual void OnClick(OClipButton* button);
  virtual void OnChar(int ch, int modifiers);
  virtual void OnChildClosed(OEngine* dialog, int result);
  virtual void OnClipFinished(OClip* clip);
  virtual void OnClipWaypoint(OClip* clip, PointSpeed point);
  virtual void OnClipPathDone(OClip* clip, PointSpeed point);
  virtual void OnStartupGame();
  virtual void OnClose(int result);
  virtual void NewGame();
  virtual void SaveState();
  virtual void LoadState(bool optionsOnly);
  virtual void SaveSnapshot();
  virtual void RestoreSnapshot();
  virtual void StartDemo(bool withSnapshot);
  virtual void StopDemo(bool restore);
  virtual void ShowGameOver();
  virtual void ApplyOptions();
  virtual void Pause();
  virtual void Resume();
  virtual void AfterInit();
  virtual void StartReplay(bool withSnapshot);
  virtual void StopReplay(bool restore);
  virtual int GetGameOverCode();
  virtual bool Init();

  // The kind's name, the family title and the difficulty name of the side panel.
  std::string KindName() const;
  std::string FamilyTitle() const;
  std::string LevelName() const;
  // The top-10 kind key of the running kind and difficulty.
  std::string KindKey() const { return std::to_string(kind * 100 + level); }

  GamePoint levelAnchor{600, 100};
  GamePoint titleAnchor{600, 40};
  GamePoint modeAnchor{600, 70};
  GamePoint scoreAnchor{610, 320};
  GamePoint overlayAnchor{620, 130};
  TScoresTable scoresTable;
  AMainWnd* shell = nullptr;
  bool autosave = false;
  bool demoMode = false;
  bool paused = false;
  bool replaying = false;
  bool explodeEffect = true;
  bool snapshotTaken = false;
  bool canReplay = false;
  int level = 0;
  int kind = 0;
  int speed = 0;
  int scoreInProgress = 0;
  OConfig stateStore;
  std::vector<int> skinSlots;
  bool rebuildNeeded = false;
  bool playing = false;  // the player has a game: one started with NewGame or continued from its file
  // The last left-button press ended a demo, a replay or the pause: its release reaches neither
  // the game nor a control (the shell consumes it).
  bool pressEndedOverlay = false;
  std::string gameName = "DefaultGame";
  int skinCount = 0;
  // The ranges the family's option values are read in (families set their own).
  tilebox::OptionLimits optionLimits;
  AClipString* replayLabel = nullptr;
  AClipString* pauseLabel = nullptr;
  AClipString* clickToLabel = nullptr;
  AClipString* playLabel = nullptr;
  AClipString* demoLabel = nullptr;
  AClipString* levelLabel = nullptr;
  AClipString* titleLabel = nullptr;
  AClipString* modeLabel = nullptr;
  AClipString* scoreLabel = nullptr;

 protected:
  // What every game needs before it can rest: no new game waiting, no demo, replay or pause (the
  // pause logo bounces), and none of its parts awake.
  bool PartsAtRest() const;
  // The parts Tick ticks and PartsAtRest asks: the overlays here, and what each family adds (its
  // labels, its score counter). A part added here rests and wakes with the game.
  OParts parts;
  // The family of the shell's running game (0, 1, 2; 255 none).
  int Family() const;
  // Moves the label to the middle of the side panel at z -100.
  void CenterInPanel(AClipString* label, bool flyIn, int spacing = 0);
  // Deletes and makes again the kind and difficulty labels, centred.
  void RemakeKindLabels();
  // Deletes and makes again one overlay label.
  void RemakeOverlay(AClipString*& label, OClip* font, int x, int y, const char* text, int z);
  void HideOverlay(AClipString* label);
  // Makes again the three side-panel lines of a game that plays by itself: `text` ("Demo mode" or
  // "Replaying") into `first`, then "Click to" and "play" below it.
  void RemakePlaybackLabels(AClipString*& first, const char* text);
  // Ends a running demo or replay, putting the player's game back, so that what is saved next is
  // the player's. SaveState calls it; a family whose SaveState writes its own keys first calls it
  // before them.
  void EndDemoOrReplay();
};
