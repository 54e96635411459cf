// SpaceGRush::RShellFieldScreen: the rotating-rows fields drawn on the shell screen.
#include "games/grush/ShellFieldScreen.h"

#include "engine/Clip.h"
#include "engine/Engine.h"
#include "platform/Host.h"
#include "shell/GameWnd.h"

namespace SpaceGRush {

// Passes the fields' drawing requests on to the shell screen, doing nothing when there is none.
// Quarter sprites and frames stay owned by their field, while stars are handed over.
void RShellFieldScreen::AddClip(OClip* clip) {
  if (screen_ != nullptr) screen_->OEngine::AddClip(clip);
}

void RShellFieldScreen::RemoveClip(OClip* clip) {
  if (screen_ != nullptr) screen_->OEngine::RemoveClip(clip, false);
}

void RShellFieldScreen::AddStar(std::unique_ptr<OClip> star) {
  if (screen_ == nullptr) return;
  OClip* clip = star.release();
  screen_->AddClip(clip);
  // The star was released from its pointer above, so one the screen did not take has to be deleted
  // here.
  if (!screen_->ContainsClip(clip)) delete clip;
}

bool RShellFieldScreen::ExplosionEffect() const { return game_ != nullptr && game_->explodeEffect; }

void RShellFieldScreen::SortByDepth() {
  if (screen_ != nullptr) screen_->SortByDepth();
}

void RShellFieldScreen::RedrawDirty() {
  if (screen_ != nullptr) screen_->RedrawDirty();
}

// False leaves x and y untouched.
bool RShellFieldScreen::CursorPosition(int& x, int& y) const {
  if (!platform::HostInstalled()) return false;
  platform::host().CursorPos(x, y);
  return true;
}

}  // namespace SpaceGRush
