// The intro stand-in: the splash picture, then the shell.
#include "shell/IntroStandIn.h"

#include "engine/Random.h"
#include "engine/Window.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace tilebox {

namespace {
constexpr int kIntroMs = 7001;
}

IntroStandIn::IntroStandIn(OWindow* owner, int x, int y, int w, int h) : OEngine(owner, x, y, w, h) {}

void IntroStandIn::Prepare() {
  auto* splash = new OClip();
  if (!splash->Load("clp/i1.clp")) {
    delete splash;
    ShowError("File i1.clp not found!!!");
    platform::FatalExit(255);
  }
  splash->SetColorKey(0x004129);
  splash->x = 0;
  splash->y = 0;
  AddClip(splash);
}

void IntroStandIn::Tick(int elapsedMs) {
  elapsed += elapsedMs;
  OEngine::Tick(elapsedMs);
  if (elapsed >= kIntroMs) Finish();
}

int IntroStandIn::OnKeyDown(int, int) {
  Finish();
  return 0;
}

OClipControl* IntroStandIn::OnLButtonUp(int, int) {
  Finish();
  return nullptr;
}

void IntroStandIn::Finish() {
  if (finished_ || currentScreen != this) return;
  finished_ = true;
  SeedRand(platform::host().Milliseconds());
  if (shellScreen) shellScreen->CentreWindow();
  // The intro goes at the next window tick: the shell does not keep it as its parent.
  currentScreen = nullptr;
  if (shellScreen) shellScreen->Show(&currentScreen);
}

}  // namespace tilebox
