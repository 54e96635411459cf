// AMainWnd: settings, pictures, buttons and labels; the state machine; input and ticks for the game.
#include "shell/MainWnd.h"

#include <algorithm>

#include "engine/ClipString.h"
#include "engine/Controls.h"
#include "engine/Music.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "shell/FileNotice.h"
#include "shell/GameWnd.h"
#include "shell/OptionsWnd.h"
#include "shell/SavedGameState.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSettings.h"
#include "tilebox/BuildConfig.h"

namespace {

// Runs the screen that hosts the games: it loads the shared pictures, keeps the settings, and
// hands input, ticks and clip events to the current game. shellState decides who gets them: while
// it is kShellRunning and a game exists the game comes first, otherwise the base screen works
// alone or the event is dropped. Clicks mostly leave a request behind, such as newGameRequested or
// a hidden label, which the next tick carries out. Dialogs report back through OnChildClosed,
// which starts the chosen game and sets the uncovering going. Init must run before Show, since it
// makes the buttons, labels and cover tiles.
constexpr const char* kSettingsFile = "tilebox.cfg";
// Way-points a hovered title-bar button keeps queued: it trembles, its path stays short.
constexpr std::size_t kHoverPathMax = 4;

// Compares addresses only, so the item itself is not read. An item that is not listed changes
// nothing, and of a duplicate only the first entry goes.
template <typename T>
void EraseFirst(std::vector<T*>& list, const void* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const T* p) { return static_cast<const void*>(p) == item; });
  if (it != list.end()) list.erase(it);
}

// Brings a volume into 0 to 65535 for the settings. A negative value counts as full volume: -1
// gives 65535, 70000 gives 65535, and 30000 stays.
int ClampVolume(int v) { return v < 0 ? 65535 : std::min(v, 65535); }

}  // namespace

AMainWnd::AMainWnd(OWindow* owner, int x, int y, int w, int h) : OEngine(owner, x, y, w, h) {
  theSound.SetDirectSound(nullptr, directSoundOn);
  shellState = kShellStart;
  demoRequested = false;
  // The title labels tremble under the pointer while a game runs; one hidden by its click has its
  // action still to come (the tick takes it), so it is awake until shown again.
  for (AClipString* const* slot : {&makerLabel, &moreGamesLabel, &menuLabel}) {
    // The labels do not exist yet when the parts are registered, as Init makes them later. The
    // lambdas therefore keep the address of each member and look at the pointer on every call; a
    // copy of the pointer would stay null.
    parts_.Add(
        [this, slot](int) {
          if (shellState != kShellRunning || *slot == nullptr) return;
          (*slot)->Tick();
          (*slot)->SetMoving(true);
        },
        [slot] { return *slot == nullptr || ((*slot)->shown && (*slot)->AtRest()); });
  }
  parts_.AddText(gameOverLabel, false);
}

AMainWnd::~AMainWnd() {
  // The shell goes only as the program closes: a save that fails now cannot be made again.
  const tilebox::ClosingSaves closing;
  theMusic.Stop();
  std::optional<int> runningKind;
  if (game) {
    // A demo or a replay ends before SaveState, so that the state is saved with neither of them
    // going on. The kind is copied out before the reset, because WriteSettings needs it after the
    // game is gone.
    if (game->demoMode) game->StopDemo(true);
    if (game->replaying) game->StopReplay(true);
    game->SaveState();
    runningKind = game->kind;
    game.reset();
  }
  RemoveGameObjects();
  // Settings that were not read are not written either, or the defaults would replace the user's
  // file.
  if (settingsRead_) {
    if (runningKind) gameKind = *runningKind;
    WriteSettings(runningKind);
    tilebox::SaveSettingsFile(kSettingsFile, settings);
  }
  delete menuLabel;
  delete makerLabel;
  delete moreGamesLabel;
  delete gameOverLabel;
  menuLabel = makerLabel = moreGamesLabel = gameOverLabel = nullptr;
  if (shellScreen == this) shellScreen = nullptr;
  OEngine::RemoveAll(true);
}

// --- settings ---------------------------------------------------------------------------

void AMainWnd::ReadSettings() {
  // Reads in two steps: the file fills the key store, then ShellSettings turns its keys into typed
  // values that are spread over the globals and members. The store is kept, as WriteSettings
  // writes into it again.
  tilebox::LoadSettingsFile(kSettingsFile, settings);
  tilebox::ShellSettings s;
  s.Read(settings);
  musicOn = s.music;
  theSound.enabled = s.sound;
  directSoundOn = s.directSound;
  windowMode = s.windowMode;
  playerName = s.playerName;
  globalAutosave = s.globalAutosave;
  animationOn = s.animation;
  gameIndex = static_cast<std::uint8_t>(s.gameIndex);
  gameKind = s.gameKind;
  // The volumes are optional: when the file has none, the volume already set stays in force.
  if (s.soundVolume) theSound.SetVolume(*s.soundVolume);
  if (s.musicVolume) theMusic.SetVolume(*s.musicVolume);
  settingsRead_ = true;
}

// Gathers the current values from the globals and members, the reverse of ReadSettings. It fills
// the store only; the caller saves the file.
void AMainWnd::WriteSettings(std::optional<int> runningKind) {
  tilebox::ShellSettings s;
  s.music = musicOn;
  s.sound = theSound.enabled;
  s.directSound = directSoundOn;
  s.windowMode = windowMode;
  s.animation = animationOn;
  s.playerName = tilebox::FilterPlayerName(playerName);
  s.globalAutosave = globalAutosave;
  s.gameIndex = gameIndex;
  s.Write(settings, ClampVolume(theSound.GetVolume()), ClampVolume(theMusic.GetVolume()), runningKind);
}

// --- start-up ---------------------------------------------------------------------------

OClip* AMainWnd::LoadPicture(const char* path, int x, int y, int z, bool& failed, std::vector<std::uint8_t>* file) {
  // The failed flag is sticky: after the first failure no further file is opened, but the calls go
  // on harmlessly with empty clips. Init can thus load everything in a row and test the flag once.
  auto* clip = new OClip();
  if (!failed && file == nullptr) failed = !clip->Load(path);
  if (!failed && file != nullptr) {
    failed = !platform::ReadWholeFile(path, *file) || !clip->LoadFromMemory(file->data(), file->size());
  }
  clip->x = x;
  clip->y = y;
  clip->z = z;
  // The base method is called by name to pass by this class's AddClip, which would enter the
  // shell's own picture in gameClips among the game's clips.
  OEngine::AddClip(clip);
  if (!ContainsClip(clip)) {  // an empty clip is refused by the screen: keep it out of the way
    delete clip;
    return nullptr;
  }
  return clip;
}

OClipButton* AMainWnd::LoadButton(const char* path, bool& failed) {
  // Returns a button even when loading failed; Init then deletes it if the screen refuses it.
  auto* button = new OClipButton();
  if (!failed) failed = !button->Load(path);
  return button;
}

void AMainWnd::Init() {
  bool failed = false;
  LoadPicture("clp/jp9.clp", 600, 0, 1000, failed);
  defaultBackground = LoadPicture("clp/jp8.clp", 0, 0, 800, failed);
  std::vector<std::uint8_t> grushFile, facetrunFile;
  grushBackground = LoadPicture("clp/grush/bgnet.clp", 0, 0, 800, failed, &grushFile);
  facetrunBackground = LoadPicture("clp/facetrun/bg.clp", 0, 0, 800, failed, &facetrunFile);
  // The file bytes are stored before the backgrounds are hidden below, because
  // ShowFamilyBackground drops the pixels only of a picture whose bytes it can find.
  if (grushBackground != nullptr) storedPictures_.push_back({grushBackground, std::move(grushFile)});
  if (facetrunBackground != nullptr) storedPictures_.push_back({facetrunBackground, std::move(facetrunFile)});
  pauseLogo = LoadPicture("clp/clp0.clp", 50, 180, 799, failed);
  if (pauseLogo) pauseLogo->visible = false;
  panelPicture = LoadPicture("clp/clp1.clp", 660, 140, 500, failed);
  if (panelPicture) panelPicture->SetTransparency(0);
  ShowFamilyBackground(facetrunBackground, false);
  ShowFamilyBackground(grushBackground, false);

  // Saves that a killed run cut short leave their temporaries beside the settings and the saves.
  platform::RemoveStaleTemporaries(".");
  platform::RemoveStaleTemporaries(tilebox::kSaveFolder);
  ReadSettings();

  const char* const files[6] = {"clp/but7.clp", "clp/but10.clp", "clp/but8.clp",
                                "clp/but9.clp", "clp/but11.clp", "clp/but12.clp"};
  // The order here must match Buttons(), since buttonHome is filled by this index and HoverButtons
  // reads both with the same one. Index 0 must stay the exit button, which has its own margin and
  // speed.
  OClipButton** slots[6] = {&exitButton, &windowModeButton, &minimizeButton,
                            &helpButton, &optionsButton, &newGameButton};
  int previousX = width;
  for (int i = 0; i < 6; ++i) {
    OClipButton* button = LoadButton(files[i], failed);
    *slots[i] = button;
    // Buttons are laid out from the right edge leftwards, 10 pixels from the edge and 5 between
    // them. With a screen 800 wide and buttons 30 wide the first three stand at x 760, 725 and
    // 690.
    const int bx = i == 0 ? width - button->width - 10 : previousX - button->width - 5;
    previousX = bx;
    button->x = bx;
    button->y = 9;
    button->z = -10;
    buttonHome[i] = {bx, 9};
    button->pixelTest = true;
    OEngine::AddControl(button);
    if (!ContainsClip(button)) {
      delete button;
      *slots[i] = nullptr;
    }
  }
  // One check covers all pictures and buttons above. It stands before the labels and the grid, so
  // those are built only with a full set of pictures.
  if (failed) {
    ShowError("Error: some files was not found! Please reinstall.");
    platform::FatalExit(255);
  }

  auto makeLabel = [this](OClip* font, int lx, int ly, const char* text) {
    auto* label = new AClipString(font, this, lx, ly, text, -500, false, sparkClip, 0);
    label->clickable = true;
    label->SetMoving(false);
    return label;
  };
  menuLabel = makeLabel(fontClip, 630, 450, "Menu");
  moreGamesLabel = makeLabel(fontClip2, 600, 510, "More games");
  makerLabel = makeLabel(fontClip2, 600, 540, "Orvanta");
  gameOverLabel = new AClipString(fontClip, this, 100, 200, "    Game over!\nClick to continue", -500, true,
                                  sparkClip, 0);
  // Starts hidden and deaf to clicks of its own: while it shows, OnLButtonUp takes a release
  // anywhere as the click to continue.
  gameOverLabel->jitter = true;
  gameOverLabel->hoverJitter = false;
  gameOverLabel->clickable = false;
  gameOverLabel->SetVisible(false);

  LoadSlowMusic();

  int columns = 0, rows = 0, tw = 0, th = 0;
  GridSize(columns, rows, tw, th);
  // The screen starts fully covered, with one tile for each cell, and so no cell is free. Tiles
  // are stored column by column: with 5 rows, the tile in column 2, row 3 has index 2 * 5 + 3 =
  // 13.
  cellCount = columns * rows;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) placedTiles.push_back(MakeTile(tw * i + 10, th * j + 11, -50000));
  }
  freeCells.clear();
}

// Decodes before showing and drops the pixels after hiding, so the clip is not visible without its
// picture. Showing a background that still has pixels decodes nothing, and a clip without stored
// bytes just changes its visibility. Null is allowed.
void AMainWnd::ShowFamilyBackground(OClip* background, bool shown) {
  if (background == nullptr) return;
  const auto stored = std::find_if(storedPictures_.begin(), storedPictures_.end(),
                                   [background](const StoredPicture& p) { return p.clip == background; });
  if (shown && stored != storedPictures_.end() && !background->HasPixels()) {
    background->ReloadFromMemory(stored->file.data(), stored->file.size());
  }
  SetClipVisible(background, shown);
  if (!shown && stored != storedPictures_.end()) background->DropPixels();
}

// --- clip bookkeeping -------------------------------------------------------------------

void AMainWnd::RemoveAll(bool deleteClips) {
  // The lists are emptied first, because the base may delete the clips they point to.
  gameClips.clear();
  gameControls.clear();
  OEngine::RemoveAll(deleteClips);
}

void AMainWnd::RemoveClip(OClip* clip, bool deleteIt) {
  // Unlisted before the base may delete it, so gameClips does not keep a pointer to a deleted
  // clip. RemoveControl follows the same order.
  EraseFirst(gameClips, clip);
  OEngine::RemoveClip(clip, deleteIt);
}

void AMainWnd::RemoveControl(OClipControl* control, bool deleteIt) {
  EraseFirst(gameControls, control);
  OEngine::RemoveControl(control, deleteIt);
}

// Does nothing on purpose of the override: a call through the base class removes no clip from this
// screen.
void AMainWnd::RemoveDead(bool) {}

void AMainWnd::AddClip(OClip* clip) {
  // Keeps a second list of what arrives through this method. The shell's own pictures and buttons
  // go straight to OEngine and so stay out of it.
  gameClips.push_back(clip);
  OEngine::AddClip(clip);
}

void AMainWnd::AddControl(OClipControl* control) {
  gameControls.push_back(control);
  OEngine::AddControl(control);
}

// --- ticks ------------------------------------------------------------------------------

OClipButton* AMainWnd::Buttons(int i) const {
  // The index must be 0 to 5 and is not checked. An entry can be null, which HoverButtons skips.
  OClipButton* const all[6] = {exitButton, windowModeButton, minimizeButton, helpButton, optionsButton, newGameButton};
  return all[i];
}

bool AMainWnd::AtRest() {
  // Only a running shell stands still: covering, uncovering and the states before a game move on
  // by themselves.
  if (shellState != kShellRunning || newGameRequested || !parts_.AtRest()) return false;
  // In the background the tick has asked the game to pause already: a game that paused is awake
  // (its overlays and logo move), one whose kind has no pause stays as it is.
  if (game != nullptr && !game->AtRest()) return false;
  return ClipsAtRest();
}

void AMainWnd::OnWoken(int restedMs) {
  if (Running()) game->OnWoken(restedMs);  // the game the tick would have ticked
}

void AMainWnd::HoverButtons() {
  int cx = 0, cy = 0;
  if (window) window->GetCursorPos(cx, cy);
  for (int i = 0; i < 6; ++i) {
    OClipButton* button = Buttons(i);
    if (button == nullptr) continue;
    const int hx = buttonHome[i].x, hy = buttonHome[i].y;
    // Tests the button's home rectangle, not its present place; otherwise a trembling button could
    // slip from under a still pointer and flicker between the two branches.
    if (hx <= cx && cx <= hx + button->width && hy <= cy && cy <= hy + button->height) {
      const int sx = tilebox::RandBelow(2) - 1 == 0 ? 1 : -1;
      const int sy = tilebox::RandBelow(2) - 1 == 0 ? 1 : -1;
      // The tremble stays within a sixth of the button's size: a width of 30 gives offsets of 0 to
      // 4 pixels to either side. A button under 6 pixels gives 0, and the test keeps RandBelow
      // from being asked for a range of nothing.
      const int mx = button->width / 6, my = button->height / 6;
      const int dx = mx > 0 ? tilebox::RandBelow(mx) : 0;
      const int dy = my > 0 ? tilebox::RandBelow(my) : 0;
      const double speed = i == 0 ? 1 : tilebox::RandBelow(2) + 1;
      if (button->path.size() < kHoverPathMax) {
        button->AddWaypoint(hx + sx * dx, hy + sy * dy, button->z, speed, false);
      }
    } else {
      // Once the pointer leaves, the queued way-points are dropped before the button jumps home,
      // or it would travel on along them.
      button->path.clear();
      button->x = hx;
      button->y = hy;
      button->z = -20;
    }
  }
}

void AMainWnd::Tick(int elapsedMs) {
  // Carries out the request left by OnClick, before anything else moves in this tick.
  if (newGameRequested && game) game->NewGame();
  // While uncovering, neither the game nor the labels are ticked, and the clips move in fixed
  // steps of 30 ms however long the tick took.
  if (shellState == kShellUncovering) {
    UncoverStep();
    SortByDepth();
    OEngine::Tick(30);
    return;
  }
  if (Running()) game->Tick(elapsedMs);
  // A demo goes on in the background; other games are asked to pause. A game that stays unpaused
  // comes through here at every tick and skips the labels and buttons below.
  if (game && !platform::host().IsForeground() && !game->paused && !game->demoMode) {
    game->Pause();
    // A sliding-gem game has no pause: in the background it goes on in steps of 30 ms as in front.
    OEngine::Tick(gameIndex == 0 ? 30 : elapsedMs);
    theMusic.Stop();
    return;
  }
  if (shellState == kShellCovering) CoverStep();
  present = true;
  parts_.Tick(elapsedMs);
  // The menu opens once its label has gone after the click. The label stays hidden until
  // OnChildClosed sees the menu close.
  if (menuLabel && !menuLabel->shown && shellState == kShellRunning) ShowMenuDialog();
  for (AClipString* label : {makerLabel, moreGamesLabel}) {
    if (label && !label->shown) {
      OpenUrl(tilebox::config::kHomeUrl);
      // Shown again at once, so that one click opens the page once and not at every tick.
      label->Show();
    }
  }
  HoverButtons();
  SortByDepth();
  // A paused game and family 0 move their clips 30 ms per tick; the others follow the real time.
  const bool fixedStep = gameIndex == 0 || (game && game->paused);
  OEngine::Tick(fixedStep ? 30 : elapsedMs);
}

// --- input ------------------------------------------------------------------------------

OClipControl* AMainWnd::OnMouseMove(int x, int y) {
  return Running() ? game->OnMouseMove(x, y) : OEngine::OnMouseMove(x, y);
}

int AMainWnd::OnRButtonDown(int x, int y) { return Running() ? game->OnRButtonDown(x, y) : 0; }
int AMainWnd::OnRButtonUp(int x, int y) { return Running() ? game->OnRButtonUp(x, y) : 0; }

OClipControl* AMainWnd::OnLButtonDown(int x, int y) {
  return Running() ? game->OnLButtonDown(x, y) : OEngine::OnLButtonDown(x, y);
}

OClipControl* AMainWnd::OnLButtonUp(int x, int y) {
  if (shellState == kShellGameOverLabel) {
    if (gameOverLabel) gameOverLabel->Hide();
    // Set before the dialog opens; set afterwards, it would overwrite a state that the opening had
    // chosen.
    shellState = kShellRunning;
    ShowGameOverDialog();
    return nullptr;
  }
  if (Running() && game->pressEndedOverlay) {
    // The press ended a demo, a replay or the pause: the release only brings the looks back.
    game->pressEndedOverlay = false;
    OEngine::OnLButtonUp(x, y);
    return nullptr;
  }
  OClipControl* r = Running() ? game->OnLButtonUp(x, y) : OEngine::OnLButtonUp(x, y);
  if (r != nullptr) theSound.Play(kClickSound, false);
  if (makerLabel && makerLabel->HitTest(x, y)) {
    makerLabel->Explode();
  } else if (moreGamesLabel && moreGamesLabel->HitTest(x, y)) {
    moreGamesLabel->Explode();
  } else if (menuLabel && menuLabel->HitTest(x, y)) {
    // The game pauses right at the click, as the menu itself opens only in a later tick.
    if (game) game->Pause();
    menuLabel->Explode();
  }
  return r;
}

int AMainWnd::OnKeyDown(int key, int modifiers) {
  if (Running()) game->OnKeyDown(key, modifiers);
  return OEngine::OnKeyDown(key, modifiers);
}

int AMainWnd::OnKeyUp(int key, int modifiers) {
  if (Running()) game->OnKeyUp(key, modifiers);
  return 0;
}

// windowMode is true for full screen, despite its name. It is read back from the window after the
// switch, so it records the mode the window is really in.
void AMainWnd::ToggleWindowMode() {
  if (window == nullptr) return;
  if (window->fullScreen) {
    window->SetWindowed();
  } else {
    window->SetFullScreen();
  }
  windowMode = window->fullScreen;
}

void AMainWnd::CentreWindow() {
  if (window == nullptr) return;
  if (window->fullScreen) window->SetWindowed();
  int dw = 0, dh = 0;
  window->GetScreenSize(dw, dh);
  // On a 1920 by 1080 desktop a screen of 800 by 600 goes to 560, 240. windowMode is left alone,
  // so Show still knows the mode to bring back.
  window->SetPosition((dw - width) / 2, (dh - height) / 2, width, height);
}

void AMainWnd::OnClick(OClipButton* button) {
  if (Running()) game->OnClick(button);
  if (button == nullptr) return;
  if (button == exitButton) {
    // With no game, or with autosave on, there is nothing to ask: the destructor saves a running
    // game. Otherwise the player decides in the dialog.
    if (!game || globalAutosave) {
      exitRequested = true;
    } else {
      ShowExitDialog();
    }
  } else if (button == minimizeButton) {
    if (window) window->ShowRestored(false);
  } else if (button == helpButton) {
    ShowHelpDialog();
  } else if (button == optionsButton) {
    ShowOptionsDialog();
  } else if (button == newGameButton) {
    if (game) {
      // A score in progress would be lost, so the player is asked first; at 0 the new game is
      // simply requested for the next tick.
      if (game->scoreInProgress != 0) {
        ShowRestartDialog();
      } else {
        newGameRequested = true;
      }
    } else {
      gameIndex = 255;
      ShowPickGameDialog();
    }
  } else if (button == windowModeButton) {
    ToggleWindowMode();
  }
}

void AMainWnd::OnChar(int ch, int modifiers) {
  if (Running()) game->OnChar(ch, modifiers);
  OEngine::OnChar(ch, modifiers);
}

void AMainWnd::OnChildClosed(OEngine* child, int result) {
  if (child != nullptr && child == pickGameDialog) {
    // Result 0 means that the choice was accepted. A game already there is replaced only when a
    // new one was requested.
    if (result == 0 && (!game || newGameRequested)) {
      newGameRequested = false;
      const int i = pickerChoice;
      // Turns the picker's single number into a family and a kind within it: entry 6 lies in 4 to
      // 8 and becomes StartGame(1, 2). A value outside 0 to 11, such as the initial -1, starts
      // nothing.
      if (i >= 0 && i <= 3) {
        StartGame(0, i);
      } else if (i >= 4 && i <= 8) {
        StartGame(1, i - 4);
      } else if (i >= 9 && i <= 11) {
        StartGame(2, i - 9);
      }
      if (shellState == kShellStartPick && game) game->OnStartupGame();
    }
    if (demoRequested && game) {
      if (newGameRequested) game->NewGame();
      if (!game->demoMode) game->StartDemo(true);
    }
    firstDialogPending = false;
    demoRequested = false;
  }
  if (child != nullptr && child == menuDialog && menuLabel) menuLabel->Show();
  // Any closing dialog uncovers the screen, whatever its result; only before the first Show is
  // there nothing to uncover.
  if (shellState != kShellStart) {
    shellState = kShellUncovering;
    SortByDepth();
  }
  if (child != nullptr && child == optionsDialog && result == 0) {
    if (auto* options = dynamic_cast<AOptionsWnd*>(optionsDialog)) {
      globalAutosave = options->autosaveBox->checked;
      animationOn = options->animationBox->checked;
    }
  }
  // Tests for a game rather than Running(), because the state has just become uncovering and
  // Running() would already be false.
  if (game) game->OnChildClosed(child, result);
}

// Clip events reach the game only while it runs; those that arrive during a cover or an uncover
// are dropped. The two methods below do the same.
void AMainWnd::OnClipFinished(OClip* clip) {
  if (Running()) game->OnClipFinished(clip);
}

void AMainWnd::OnClipWaypoint(OClip* clip, PointSpeed point) {
  if (Running()) game->OnClipWaypoint(clip, point);
}

void AMainWnd::OnClipPathDone(OClip* clip, PointSpeed point) {
  if (Running()) game->OnClipPathDone(clip, point);
}

void AMainWnd::Show(OEngine** currentHolder) {
  OEngine::Show(currentHolder);
  ShowPickGameDialog();
  // Set after the picker opens, so this state holds whatever the opening did. OnChildClosed uses
  // it to recognise the first pick and call OnStartupGame.
  shellState = kShellStartPick;
  if (window == nullptr) return;
  if (windowMode) {
    window->SetFullScreen();
  } else {
    window->SetWindowed();
  }
}

void AMainWnd::Close(int result) {
  if (game) game->OnClose(result);
  OEngine::Close(result);
}
