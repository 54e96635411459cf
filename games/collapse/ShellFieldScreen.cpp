// SpaceCollapse::CShellFieldScreen and CClipCaption: the tile-collapse board and caption on the shell screen.
#include "games/collapse/ShellFieldScreen.h"

#include <cmath>

#include "engine/ClipNum.h"
#include "engine/ClipString.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Star.h"
#include "games/collapse/Piece.h"
#include "shell/GameWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceCollapse {

CShellFieldScreen::CShellFieldScreen(OEngine* boardScreen, const AGameWnd* gameWindow, CGlobal& family)
    : screen_(boardScreen), game_(gameWindow), family_(family) {}

CShellFieldScreen::~CShellFieldScreen() = default;

void CShellFieldScreen::AddClip(OClip* clip) {
  if (screen_ != nullptr) screen_->OEngine::AddClip(clip);
}

void CShellFieldScreen::RemoveClip(OClip* clip) {
  if (screen_ != nullptr) screen_->OEngine::RemoveClip(clip, false);
}

void CShellFieldScreen::AddStars(const CPiece& piece, int count) {
  if (screen_ == nullptr || family_.starClip == nullptr || piece.clip == nullptr) return;
  if (game_ != nullptr && !game_->explodeEffect) return;
  const OClip& clip = *piece.clip;
  auto below = [](int n) { return n > 0 ? tilebox::Rand() % n : 0; };
  for (int i = 0; i < count; ++i) {
    auto* star = new AStar(family_.starClip, -40, 70, true);
    const int ox = below(clip.width);
    const int oy = below(clip.height);
    star->x = std::trunc(ox + clip.x - star->width / 2.0);
    star->y = std::trunc(oy + clip.y - star->height / 2.0);
    star->z = -100000;
    const int signX = tilebox::Rand() % 2 - 2;
    const int signY = tilebox::Rand() % 2 - 2;
    star->vx = (tilebox::Rand() % 2) * signX + 1;
    star->vy = (tilebox::Rand() % 2) * signY + 1;
    const int sequence = piece.colour >= 0 && piece.colour < kColourCount ? piece.colour : tilebox::Rand() % 5;
    if (!star->sequences.empty()) {
      const OClip* look = star->sequences[std::size_t(sequence) % star->sequences.size()];
      star->SetFrame(below(look->frameCount), sequence);
    } else {
      star->SetFrame(below(star->frameCount), -1);
    }
    screen_->AddClip(star);
    if (!screen_->ContainsClip(star)) delete star;
  }
}

void CShellFieldScreen::Redraw() {
  if (screen_ != nullptr) screen_->RedrawAll();
}

void CShellFieldScreen::CreatePanelNumber(double x, double y) {
  panelNumber_ = std::make_unique<AClipNum>(screen_, fontClip2, 0, 8, x, y, -1, -100);
}

void CShellFieldScreen::SetPanelNumber(int value) {
  if (panelNumber_ != nullptr) panelNumber_->SetValue(value, false);
}

void CShellFieldScreen::RemovePanelNumber() { panelNumber_.reset(); }

CClipCaption::CClipCaption(OEngine* boardScreen, OClip* font, OClip* particle)
    : screen_(boardScreen),
      label_(std::make_unique<AClipString>(font, boardScreen, 600, 270, "time", -100, true, particle, 0)) {
  label_->Hide();
}

CClipCaption::~CClipCaption() = default;

void CClipCaption::Show(const char* text, int x, int y) {
  // The captions of the modes are set in the fourth font.
  label_->Clear();
  label_->Build(fontClip4, screen_, x, y, text, -100, false, 0);
  label_->Show();
}

void CClipCaption::Hide() { label_->Hide(); }

void CClipCaption::Tick() { label_->Tick(); }

}  // namespace SpaceCollapse
