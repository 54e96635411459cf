// Each scene a player reaches, in the real program on the built data: at rest exactly when nothing of it moves, and a rest that never hides a change.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ClipString.h"
#include "engine/RadioGroup.h"
#include "platform/Audio.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessHost.h"
#include "screens/HelpPagesWnd.h"
#include "screens/PickGameWnd.h"
#include "shell/FramedWnd.h"
#include "shell/GameWnd.h"
#include "shell/MainWindow.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"
#include "support/HeadlessProgram.h"

namespace {

constexpr int kClassic = 6;    // the picker's kind that pauses
constexpr int kCollector = 5;  // the picker's kind of the shell's own screens below

// The picker's kind boxes, as a player clicks them.
struct KindBox {
  int x, y;
};
constexpr KindBox kBoxes[12] = {{460, 140}, {460, 190}, {460, 240}, {460, 295}, {35, 140}, {35, 180},
                                {35, 218},  {35, 255},  {35, 290},  {270, 425}, {270, 465}, {270, 500}};

int FamilyOf(int pickerKind) { return pickerKind <= 3 ? 0 : pickerKind <= 8 ? 1 : 2; }
int InFamily(int pickerKind) { return pickerKind - (pickerKind <= 3 ? 0 : pickerKind <= 8 ? 4 : 9); }

class SceneRestTest;

struct Scene {
  std::string name;
  std::function<void(SceneRestTest&)> reach;
  bool moves;  // something of it moves on its own: it never rests
};

void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

class SceneRestTest : public ::testing::TestWithParam<Scene> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.Start(TILEBOX_BUILT_DATA));
    host = program.host;
    audio = &dynamic_cast<platform::HeadlessAudio&>(platform::audio());
    Tick();
    ASSERT_EQ(currentScreen, pickGameDialog);
  }

  void Tick() { program.Tick(); }
  bool TickUntil(const std::function<bool()>& done, int limit = 1000) { return program.TickUntil(done, limit); }
  static bool Active(OEngine* screen) {
    auto* dialog = dynamic_cast<AFramedWnd*>(screen);
    return currentScreen == screen && (dialog == nullptr || (dialog->state == kFramedActive && dialog->pendingItem == nullptr));
  }
  bool Running() const {
    return shellScreen->Running() && currentScreen == shellScreen && !newGameRequested;
  }

 public:
  // The picker's kind chosen and played from the start-up picker, as a player clicks them.
  void PlayFromPicker(int pickerKind) {
    auto* picker = dynamic_cast<APickGameWnd*>(pickGameDialog);
    ASSERT_TRUE(TickUntil([&] { return Active(picker); }));
    host->Click(kBoxes[pickerKind].x + 25, kBoxes[pickerKind].y + 15);
    Tick();
    ASSERT_EQ(picker->kindGroup->selected, pickerKind);
    AClipString& play = *picker->playItem;
    const int px = play.boxX + play.boxWidth / 2, py = play.boxY + play.boxHeight / 2;
    ASSERT_TRUE(TickUntil([&] { return play.HitTest(px, py); })) << "\"Play!\" never settled";
    host->Click(px, py);
    host->SetCursorPos(-100, -100);
    ASSERT_TRUE(TickUntil([&] { return Running(); }));
  }
  // Another kind started over the running one, as the picker of the menu starts it.
  void Switch(int pickerKind) {
    ASSERT_TRUE(shellScreen->StartGame(FamilyOf(pickerKind), InFamily(pickerKind)));
    shellScreen->shellState = kShellUncovering;
    ASSERT_TRUE(TickUntil([&] { return Running(); }));
  }
  void PauseAndResume() {
    shellScreen->Game()->Pause();
    for (int i = 0; i < 20; ++i) Tick();
    shellScreen->Game()->Resume();
  }
  // A screen requested as the shell requests it, then ticked until it is the current one and
  // active.
  void Open(void (*show)(), OEngine* (*screen)()) {
    show();
    ASSERT_TRUE(TickUntil([&] { return Active(screen()); }));
  }

  tilebox::test::HeadlessProgram program;
  platform::HeadlessHost* host = nullptr;
  platform::HeadlessAudio* audio = nullptr;
  OMainWindow& app = program.app;

 protected:
  // Ticks until ten in a row presented nothing and the window answers at rest, as the frame loop
  // decides its rest; false when that never came.
  bool SettlesAtRest(int limit) {
    int quiet = 0;
    for (int i = 0; i < limit; ++i) {
      const int before = host->PresentCount();
      Tick();
      quiet = host->PresentCount() == before ? quiet + 1 : 0;
      if (quiet >= OWindow::kTicksBeforeRest && app.AtRest()) return true;
    }
    return false;
  }
  std::size_t Sounds() const {
    return audio->Calls(platform::AudioOp::PlayEffect).size() + audio->Calls(platform::AudioOp::PlayFromMemory).size();
  }
};

// (a) A scene that stands still answers at rest once nothing has drawn for a while; one that moves
// (the pause logo, a clock, a caret, a row that grows) never does, and shows that it moves: once
// what came with the scene has settled, it still presents, and each picture it presents differs
// from the one before.
TEST_P(SceneRestTest, RestsExactlyWhenNothingMoves) {
  const Scene& scene = GetParam();
  scene.reach(*this);
  if (HasFatalFailure()) return;
  if (!scene.moves) {
    EXPECT_TRUE(SettlesAtRest(1500)) << "stands still but never rests";
    return;
  }
  constexpr int kSettleTicks = 100;
  std::vector<std::uint32_t> frame;
  int changes = 0;
  for (int i = 0; i < 300; ++i) {
    const int before = host->PresentCount();
    Tick();
    ASSERT_FALSE(app.AtRest()) << "moves but answered at rest after " << i << " ticks";
    if (i + 1 == kSettleTicks) frame = host->Frame();
    if (i < kSettleTicks || host->PresentCount() == before) continue;
    std::vector<std::uint32_t> now = host->Frame();
    ASSERT_TRUE(now != frame) << "presented a picture that changed no pixel after " << i << " ticks";
    frame = std::move(now);
    ++changes;
  }
  EXPECT_GT(changes, 0) << "answers awake, but nothing of it changed on the screen in 200 ticks";
}

// (b) While a scene rests, ticking it anyway draws nothing and starts no sound, and the whole
// window drawn again afterwards shows the same picture: a rest never freezes what a tick would
// have shown.
class RestingSceneTest : public SceneRestTest {};

TEST_P(RestingSceneTest, TicksOfARestingSceneChangeNothing) {
  const Scene& scene = GetParam();
  scene.reach(*this);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(SettlesAtRest(1500));
  const std::vector<std::uint32_t> frame = host->Frame();
  const int presents = host->PresentCount();
  const std::size_t sounds = Sounds();
  for (int i = 0; i < 200; ++i) {
    Tick();
    ASSERT_TRUE(app.AtRest()) << "woke by itself after " << i << " ticks";
  }
  EXPECT_EQ(host->PresentCount(), presents) << "drew while at rest";
  EXPECT_EQ(Sounds(), sounds) << "a sound started";
  // The whole window drawn again shows what the screen holds now: the picture of the rest.
  app.OnPaint(0);
  EXPECT_TRUE(host->Frame() == frame) << "a pixel changed";
}

const char* const kKindNames[12] = {"Unicolor", "Quadcolor", "SmartMix", "AdvMix",    "Remover",   "Collector",
                                    "Classic",  "Collapse",  "TurnPlay", "StripRush", "ShiftRush", "TimeRush"};

std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  for (int k = 0; k < 12; ++k) {
    // Time rush's clock counts down in the side panel; the next row of Classic and Collapse gains
    // a piece on a timer and is pushed in once full.
    const bool moves = k == 11 || k == 6 || k == 7;
    scenes.push_back({kKindNames[k], [k](SceneRestTest& t) { t.PlayFromPicker(k); }, moves});
    // The pause logo of an earlier pause, then the kind's own pause, both behind it.
    scenes.push_back({std::string(kKindNames[k]) + "AfterPause",
                      [k](SceneRestTest& t) {
                        t.PlayFromPicker(kClassic);
                        t.PauseAndResume();
                        if (k != kClassic) t.Switch(k);
                        t.PauseAndResume();
                      },
                      moves});
  }
  auto over = [](void (*show)(), OEngine* (*screen)()) {
    return [show, screen](SceneRestTest& t) {
      t.PlayFromPicker(kCollector);
      t.Open(show, screen);
    };
  };
  scenes.push_back({"Picker", [](SceneRestTest&) {}, false});
  scenes.push_back({"Menu", over(ShowMenuDialog, []() -> OEngine* { return menuDialog; }), false});
  scenes.push_back({"Options", over(ShowOptionsDialog, []() -> OEngine* { return optionsDialog; }), false});
  scenes.push_back({"Top10", over(ShowTop10Dialog, []() -> OEngine* { return top10Dialog; }), false});
  scenes.push_back({"Help", over(ShowHelpDialog, []() -> OEngine* { return helpDialog; }), false});
  scenes.push_back({"MoreGames",
                    [](SceneRestTest& t) {
                      t.PlayFromPicker(kCollector);
                      t.Open(ShowHelpDialog, []() -> OEngine* { return helpDialog; });
                      auto* help = dynamic_cast<AHelpPagesWnd*>(helpDialog);
                      ASSERT_NE(help, nullptr);
                      help->OnClick(help->moreGamesButton);
                      ASSERT_EQ(currentScreen, moreGamesScreen);
                    },
                    false});
  scenes.push_back({"GameOverDialog", over(ShowGameOverDialog, []() -> OEngine* { return gameOverDialog; }), false});
  // A score for the top 10: its name is typed where a caret blinks.
  scenes.push_back({"GameOverDialogNewRecord",
                    [](SceneRestTest& t) {
                      t.PlayFromPicker(kCollector);
                      shellScreen->Game()->scoreInProgress = 5000;
                      t.Open(ShowGameOverDialog, []() -> OEngine* { return gameOverDialog; });
                    },
                    true});
  scenes.push_back({"PausedGame",
                    [](SceneRestTest& t) {
                      t.PlayFromPicker(kClassic);
                      shellScreen->Game()->Pause();
                    },
                    true});
  return scenes;
}

std::vector<Scene> StillScenes() {
  std::vector<Scene> still;
  for (const Scene& scene : Scenes()) {
    if (!scene.moves) still.push_back(scene);
  }
  return still;
}

std::string SceneName(const ::testing::TestParamInfo<Scene>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Scenes, SceneRestTest, ::testing::ValuesIn(Scenes()), SceneName);
INSTANTIATE_TEST_SUITE_P(Scenes, RestingSceneTest, ::testing::ValuesIn(StillScenes()), SceneName);

}  // namespace
