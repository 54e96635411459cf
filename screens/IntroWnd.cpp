// AIntroWnd: the picture and version line, the 7001 ms rule, and the hand-over to the shell screen.
#include "screens/IntroWnd.h"


#include "engine/Random.h"
#include "engine/Window.h"
#include "platform/Host.h"
#include "screens/ScrollText.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace {

TextStyle VersionStyle() {
  return TextStyle{.textColor = 0xEDED08, .backColor = 0xE5C60F,
                   .flags = 0, .charset = 1, .size = 9, .faceName = "arial"};
}

}  // namespace

AIntroWnd::AIntroWnd(OWindow* owner, int x, int y, int w, int h) : OEngine(owner, x, y, w, h) {
  picture = new OClip();
  if (!picture->Load("clp/i1.clp")) {
    delete picture;
    picture = nullptr;
    ShowError("File i1.clp not found!!!");
    platform::FatalExit(255);
  }
  picture->SetColorKey(0x004129);
  const TextStyle style = VersionStyle();
  versionText = new AScrollText(&style, 0, 0, w - 33, 50, "", 0, false, 0);
  versionText->shadowOn = true;
  versionText->Clear();
  versionText->x = 13;
  versionText->y = 364;
  versionText->z = -1000;
  versionText->SetText("Version 1.2 \n", 0, false);
  versionText->Render(0, false);
  AddClip(picture);
  AddClip(versionText);
  versionText->visible = true;
}

AIntroWnd::~AIntroWnd() = default;

void AIntroWnd::Show(OEngine** currentHolder) {
  elapsed = 0;
  closed_ = false;
  altDown_ = false;
  OEngine::Show(currentHolder);
}

void AIntroWnd::Tick(int elapsedMs) {
  elapsed += elapsedMs;
  if (elapsed < kShowMs) {
    OEngine::Tick(elapsedMs);
    return;
  }
  Close(0);
  elapsed = 0;
}

int AIntroWnd::OnKeyDown(int key, int modifiers) {
  // Alt may begin the window's Alt+F4: the intro closes at Alt's release instead, so that handing
  // over to the shell (a new window size, the keyboard's state read again) does not come between
  // the two keys, and Alt+F4 closes the window.
  if (key == platform::vk::Menu) {
    altDown_ = true;
  } else {
    Close(0);
  }
  OEngine::OnKeyDown(key, modifiers);
  return 0;
}

int AIntroWnd::OnKeyUp(int key, int modifiers) {
  if (key == platform::vk::Menu && altDown_) {
    altDown_ = false;
    Close(0);
    return 0;
  }
  return OEngine::OnKeyUp(key, modifiers);
}

OClipControl* AIntroWnd::OnLButtonUp(int, int) {
  Close(0);
  return nullptr;
}

void AIntroWnd::Close(int result) {
  // Once handed over, the intro stays out of the way until it is deleted.
  if (closed_) return;
  closed_ = true;
  currentScreen = nullptr;
  OEngine::Close(result);
  tilebox::SeedRand(platform::host().Milliseconds());
  if (shellScreen != nullptr) {
    shellScreen->CentreWindow();
    shellScreen->Show(&currentScreen);
  }
}
