// The application window: start-up order, the intro hand-over, missing files with their exit codes, exit.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "tests/engine/ClipFixtures.h"
#include "engine/Config.h"
#include "shell/MainWindow.h"
#include "shell/ShellSettings.h"

namespace tilebox::test {
namespace {

class MainWindowTest : public ShellTest {
 protected:
  // Starts the application window as the program does: made with the intro, then the shell built;
  // the exit code when the program would have ended (-1 none).
  int Create(OMainWindow& app) {
    try {
      created = app.Create("Tumbletile Grand Collection", "OMainWindow", 800, 600, 1) && app.BuildShell();
    } catch (const ExitCalled& e) {
      return e.code;
    }
    return -1;
  }
  void TearDown() override {
    shell = nullptr;  // the application window owns it
    ShellTest::TearDown();
  }
  bool created = false;
};

TEST_F(MainWindowTest, StartsWithTheIntroThenTheShellAndThePicker) {
  host->SetDesktopSize(1200, 900);
  {
    OMainWindow app;
    app.SetTickPeriod(30);
    ASSERT_EQ(Create(app), -1);
    ASSERT_TRUE(created);
    EXPECT_EQ(currentScreen, introScreen);
    EXPECT_EQ(app.width, 400);
    EXPECT_EQ(host->WindowX(), 400);
    EXPECT_EQ(host->WindowY(), 250);
    ASSERT_NE(shellScreen, nullptr);
    EXPECT_EQ(buttonSkins.size(), 6u);
    ASSERT_NE(pickGameDialog, nullptr);
    app.OnKeyDown(65, 0);  // a key closes the intro
    EXPECT_EQ(currentScreen, shellScreen);
    EXPECT_EQ(app.width, 800);
    app.OnTick(30);  // the intro goes; the picker opens without a new cover
    EXPECT_EQ(introScreen, nullptr);
    EXPECT_EQ(currentScreen, pickGameDialog);
    EXPECT_EQ(shellScreen->placedTiles.size(), static_cast<std::size_t>(shellScreen->cellCount));

    // F4 toggles full screen and reaches no screen; the shell follows the window.
    const bool full = app.fullScreen;
    app.OnKeyDown(115, 0);
    EXPECT_NE(app.fullScreen, full);
    EXPECT_EQ(shellScreen->windowMode, app.fullScreen);

    // A press in the top 15 pixels of a dialog starts a drag; no screen is ticked during it.
    app.OnLButtonDown(100, 3);
    EXPECT_TRUE(app.dragging);
    app.OnLButtonUp(100, 3);
    EXPECT_FALSE(app.dragging);

    // F3 minimises the window (and stops the music).
    app.OnKeyDown(114, 0);
    EXPECT_TRUE(host->Minimised());

    exitRequested = true;
    app.OnTick(30);
    EXPECT_EQ(app.hwnd, nullptr);
  }
  EXPECT_EQ(shellScreen, nullptr);
  OConfig settings;
  ASSERT_TRUE(LoadSettingsFile("tilebox.cfg", settings));
  EXPECT_EQ(settings.Values().size(), 10u);  // no game: no "GameKind"
  EXPECT_FALSE(settings.Values().count("GameKind"));
}

// F4 while the intro shows: whatever the presses, once the intro has closed the window has the
// shell's size, full screen or not, and the picker lies in its middle.
TEST_F(MainWindowTest, FourDuringTheIntroEndsAtTheShellsSize) {
  host->SetDesktopSize(1200, 900);
  for (int presses : {1, 2, 3}) {
    SCOPED_TRACE(presses);
    exitRequested = false;
    OMainWindow app;
    app.SetTickPeriod(30);
    ASSERT_EQ(Create(app), -1);
    for (int i = 0; i < presses; ++i) app.OnKeyDown(115, 0);
    EXPECT_EQ(currentScreen, introScreen) << "F4 reaches no screen";
    app.OnKeyDown(65, 0);  // the intro closes
    app.OnTick(30);
    ASSERT_EQ(currentScreen, pickGameDialog);
    const bool full = presses % 2 == 1;
    for (int round = 0; round < 3; ++round, app.OnKeyDown(115, 0)) {
      SCOPED_TRACE(round);
      EXPECT_EQ(app.fullScreen, full != (round % 2 == 1));
      EXPECT_EQ(host->FullScreen(), app.fullScreen);
      EXPECT_EQ(shellScreen->windowMode, app.fullScreen);
      EXPECT_EQ(app.width, 800);
      EXPECT_EQ(app.height, 600);
      int w = 0, h = 0;
      host->ClientSize(w, h);
      EXPECT_EQ(w, 800);
      EXPECT_EQ(h, 600);
      EXPECT_EQ(pickGameDialog->originX, 10);
      EXPECT_EQ(pickGameDialog->originY, 10);
      if (!app.fullScreen) {
        EXPECT_EQ(host->WindowX(), 200);
        EXPECT_EQ(host->WindowY(), 150);
      }
    }
    exitRequested = true;
    app.OnTick(30);
  }
}

TEST_F(MainWindowTest, TheFirstPictureWaitsOnlyForTheIntro) {
  OMainWindow app;
  ASSERT_TRUE(app.Create("Tumbletile Grand Collection", "OMainWindow", 800, 600, 1));
  app.Show();
  EXPECT_EQ(currentScreen, introScreen);
  EXPECT_GT(host->PresentCount(), 0);
  EXPECT_NE(host->PixelAt(200, 200), -1);
  // Nothing else is built yet: no shell, no shared clip, no dialog.
  EXPECT_EQ(shellScreen, nullptr);
  EXPECT_TRUE(buttonSkins.empty());
  EXPECT_EQ(fontClip, nullptr);
  EXPECT_EQ(pickGameDialog, nullptr);
  ASSERT_TRUE(app.BuildShell());
  ASSERT_NE(shellScreen, nullptr);
  AMainWnd* const built = shellScreen;
  ASSERT_TRUE(app.BuildShell());  // a second call builds nothing new
  EXPECT_EQ(shellScreen, built);
  EXPECT_EQ(buttonSkins.size(), 6u);
}

// A rest the frame loop tells the application window reaches the screen that was current, as the
// clocks that count time at rest (the rotating rows' game clock) need.
TEST_F(MainWindowTest, TheTimeOfARestReachesTheCurrentScreen) {
  struct RestedScreen : OEngine {
    using OEngine::OEngine;
    void OnWoken(int ms) override { rested.push_back(ms); }
    std::vector<int> rested;
  };
  OMainWindow app;
  ASSERT_EQ(Create(app), -1);
  ASSERT_TRUE(created);
  RestedScreen screen(&app, 0, 0, 800, 600);
  OEngine* const was = currentScreen;
  currentScreen = &screen;
  static_cast<OWindow&>(app).OnWoken(5000);
  currentScreen = was;
  EXPECT_EQ(screen.rested, std::vector<int>{5000});
}

// Input that comes while the shell is still being built waits for it: a key pressed as the intro
// shows reaches the intro once the shell exists, and the intro hands over to it.
TEST_F(MainWindowTest, InputBeforeTheShellIsBuiltArrivesAfterIt) {
  struct EarlyInputWindow : OMainWindow {
    explicit EarlyInputWindow(platform::HeadlessHost& h) : host(h) {}
    bool OnCreate() override {
      const bool made = OMainWindow::OnCreate();
      host.Key(65);
      host.Schedule(host.Milliseconds() + 90, [](platform::HeadlessHost& h) { h.RequestClose(); });
      return made;
    }
    void OnKeyDown(int key, int modifiers) override {
      keysWithShell.push_back(shellScreen != nullptr && buttonSkins.size() == 6u);
      OMainWindow::OnKeyDown(key, modifiers);
    }
    void OnTick(int elapsedMs) override {
      if (ticks++ == 0) firstTickScreen = currentScreen == shellScreen && shellScreen != nullptr;
      OMainWindow::OnTick(elapsedMs);
    }
    platform::HeadlessHost& host;
    std::vector<bool> keysWithShell;
    int ticks = 0;
    bool firstTickScreen = false;
  };
  EarlyInputWindow app(*host);
  EXPECT_EQ(RunApplication(app), 0);
  EXPECT_EQ(app.keysWithShell, std::vector<bool>{true});
  EXPECT_TRUE(app.firstTickScreen);  // the key closed the intro into the shell before any tick
  EXPECT_TRUE(std::filesystem::exists("tilebox.cfg"));  // closed with the shell built: settings written
}

// The sliding-gem and rotating-rows backgrounds hold their pixels only while their family shows
// them: hidden they hold their files' bytes, shown they are the pictures of their files again,
// where they stood.
class FamilyBackgroundTest : public ShellTest {};

TEST_F(FamilyBackgroundTest, AFamilysBackgroundIsDecodedWhileItShows) {
  MakeShell();
  for (OClip* background : {shell->facetrunBackground, shell->grushBackground}) {
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->visible);
    EXPECT_FALSE(background->HasPixels());
  }
  const struct {
    OClip* background;
    const char* file;
  } cases[] = {{shell->facetrunBackground, "clp/facetrun/bg.clp"}, {shell->grushBackground, "clp/grush/bgnet.clp"}};
  for (const auto& c : cases) {
    OClip picture;
    ASSERT_TRUE(picture.Load(c.file));
    for (int round = 0; round < 2; ++round) {
      shell->ShowFamilyBackground(c.background, true);
      EXPECT_TRUE(c.background->visible) << c.file;
      ASSERT_TRUE(c.background->HasPixels()) << c.file;
      EXPECT_EQ(tilebox::testing::PictureDistance(*c.background->frames[0], *picture.frames[0]), 0) << c.file;
      EXPECT_EQ(c.background->x, 0);
      EXPECT_EQ(c.background->y, 0);
      EXPECT_EQ(c.background->z, 800);
      EXPECT_TRUE(shell->ContainsClip(c.background));
      shell->ShowFamilyBackground(c.background, false);
      EXPECT_FALSE(c.background->visible) << c.file;
      EXPECT_FALSE(c.background->HasPixels()) << c.file;
    }
  }
}

TEST_F(MainWindowTest, MissingFilesEndTheProgramWithTheirCodes) {
  const struct {
    const char* missing;
    int code;  // -1: window creation fails without a message
    const char* message;
  } cases[] = {
      {"clp/bt3.clp", 255, "Error: file clp/bt3.clp not found!"},
      {"clp/alph2.clp", -1, nullptr},
      {"clp/facetrun/gst.clp", -1, nullptr},
      {"clp/lc.clp", 255, "Error: file clp/lc.clp not found!"},
      {"clp/jp8.clp", 255, "Error: some files was not found! Please reinstall."},
      {"clp/facetrun/bg.clp", 255, "Error: some files was not found! Please reinstall."},
      {"clp/but11.clp", 255, "Error: some files was not found! Please reinstall."},
      {"clp/i1.clp", 255, "File i1.clp not found!!!"},
  };
  for (const auto& c : cases) {
    host = &platform::InstallHeadless();
    shellGlobals.Reset();
    ASSERT_TRUE(WriteShellData());
    std::filesystem::remove(c.missing);
    created = false;
    {
      OMainWindow app;
      const int code = Create(app);
      EXPECT_EQ(code, c.code) << c.missing;
      if (c.code < 0) {
        EXPECT_FALSE(created) << c.missing;
      }
      if (c.message) {
        ASSERT_FALSE(host->MessageBoxes().empty()) << c.missing;
        EXPECT_EQ(host->MessageBoxes().back().text, c.message);
      } else {
        EXPECT_TRUE(host->MessageBoxes().empty()) << c.missing;
      }
      app.OnDestroy();
    }
    // A start-up that failed before the settings were read leaves no settings file behind.
    if (std::string(c.missing) != "clp/jp8.clp" && std::string(c.missing) != "clp/facetrun/bg.clp" &&
        std::string(c.missing) != "clp/but11.clp") {
      EXPECT_FALSE(std::filesystem::exists("tilebox.cfg")) << c.missing;
    }
    std::filesystem::remove("tilebox.cfg");
  }
}

// A start that could not make its window, or the shared fonts it draws with, ends as a failure:
// with the window's message when there was no window, and with a failure's exit code either way.
TEST_F(MainWindowTest, AStartWithoutAWindowEndsWithAFailureCode) {
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "window refused" : "font missing");
    host = &platform::InstallHeadless();
    shellGlobals.Reset();
    ASSERT_TRUE(WriteShellData());
    if (refused) {
      host->SetFailCreateWindow(true);
    } else {
      std::filesystem::remove("clp/alph3.clp");
    }
    {
      OMainWindow app;
      EXPECT_EQ(RunApplication(app), 1);
      app.OnDestroy();
    }
    if (refused) {
      ASSERT_EQ(host->MessageBoxes().size(), 1u);
      EXPECT_EQ(host->MessageBoxes()[0].caption, "Error");
      EXPECT_EQ(host->MessageBoxes()[0].text, "Can't create window");
    } else {
      EXPECT_TRUE(host->MessageBoxes().empty());
    }
  }
}

TEST_F(MainWindowTest, AFailedStartLeavesThePlayersSettingsAlone) {
  OConfig mine;
  ShellSettings s;
  s.playerName = "Keeper";
  s.windowMode = false;
  s.Write(mine, 100, 200, 2);
  ASSERT_TRUE(SaveSettingsFile("tilebox.cfg", mine));
  const std::string before = ScratchFolder::Read("tilebox.cfg");
  std::filesystem::remove("clp/lc.clp");
  {
    OMainWindow app;
    EXPECT_EQ(Create(app), 255);
    app.OnDestroy();
  }
  EXPECT_EQ(ScratchFolder::Read("tilebox.cfg"), before);
}

TEST_F(MainWindowTest, SettingsAreReadAndWrittenBackWithTheGameKind) {
  OConfig mine;
  ShellSettings s;
  s.playerName = "Keeper";
  s.windowMode = false;
  s.animation = false;
  s.Write(mine, 100, 200, 2);
  mine.SetInt("Stray", 1);  // keys the program does not know are dropped
  ASSERT_TRUE(SaveSettingsFile("tilebox.cfg", mine));
  {
    OMainWindow app;
    ASSERT_EQ(Create(app), -1);
    EXPECT_EQ(shellScreen->playerName, "Keeper");
    EXPECT_FALSE(shellScreen->windowMode);
    EXPECT_FALSE(animationOn);
    shellScreen->StartGame(1, 1);  // Collector: mode 0
    app.OnDestroy();
  }
  OConfig back;
  ASSERT_TRUE(LoadSettingsFile("tilebox.cfg", back));
  EXPECT_EQ(back.Values().size(), 11u);
  EXPECT_EQ(back.GetInt("GameKind", -1), 0);
  EXPECT_EQ(back.GetInt("GameIndex", -1), 1);
  EXPECT_EQ(back.GetString("PlayerName", ""), "Keeper");
  EXPECT_FALSE(back.Values().count("Stray"));
}

}  // namespace
}  // namespace tilebox::test
