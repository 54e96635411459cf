// SpaceCollapse::CShellFieldScreen and CClipCaption: the tile-collapse board, numbers, labels and caption on the shell screen.
#include "games/collapse/ShellFieldScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ClipNum.h"
#include "engine/ClipString.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Star.h"
#include "games/collapse/Piece.h"
#include "shell/GameWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceCollapse {

namespace {

// The most a text's letters are drawn closer to fit.
constexpr int kMostCloser = 12;

}  // namespace

// Measures the letters' home places, not their current x, so letters away from home do not affect
// the result. An empty text gives 0.
int TextRight(const AClipString& text) {
  int right = 0;
  for (const OClip* letter : text.letters) {
    int x = 0;
    int y = 0;
    AClipString::GetLetterHome(letter, x, y);
    right = std::max(right, x + letter->width);
  }
  return right;
}

// The letters move closer one step at a time until the text fits. A text that already fits is left
// untouched, and one still too wide after kMostCloser steps stays that wide.
void FitText(AClipString& text, int right, int depth) {
  for (int closer = 1; closer <= kMostCloser && TextRight(text) > right; ++closer)
    text.MoveTo(text.boxX, text.boxY, depth, text.animated, -closer);
}

// Unlike FitText, this narrows each line on its own and only by what that line needs, so short
// lines keep their spacing.
void SqueezeLines(AClipString& text, int right) {
  // The letters in the order of the text, a letter for every character but blanks and line breaks.
  std::vector<std::vector<OClip*>> lines(1);
  std::size_t next = 0;
  for (const char c : text.text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != ' ' && next < text.letters.size()) {
      // Blanks and line breaks have no letter, so next advances only on drawn characters. Counting
      // them too would put letters into the wrong lines.
      lines.back().push_back(text.letters[next++]);
    }
  }
  for (const auto& line : lines) {
    // A single letter has no gap to close, and skipping it also keeps last from being 0 in the
    // division below.
    if (line.size() < 2) continue;
    int end = 0;
    for (const OClip* letter : line) {
      int x = 0;
      int y = 0;
      AClipString::GetLetterHome(letter, x, y);
      end = std::max(end, x + letter->width);
    }
    const int excess = end - right;
    if (excess <= 0) continue;
    const int last = int(line.size()) - 1;
    for (int i = 1; i <= last; ++i) {
      int x = 0;
      int y = 0;
      AClipString::GetLetterHome(line[std::size_t(i)], x, y);
      // The first letter stays and the shift grows along the line. With five letters and an excess
      // of 10 the others move by 2, 5, 7 and 10, so the last one takes up the whole excess.
      const int closer = excess * i / last;
      AClipString::SetLetterHome(line[std::size_t(i)], x - closer, y);
      // Home and current place move by the same amount, so a letter keeps its distance from home.
      line[std::size_t(i)]->x -= closer;
    }
  }
}

CShellFieldScreen::CShellFieldScreen(OEngine* boardScreen, const AGameWnd* gameWindow, CGlobal& family)
    : screen_(boardScreen), game_(gameWindow), family_(family) {}

// Only items made through Keep are discarded here. Clips that came in through AddClip belong to
// their pieces.
CShellFieldScreen::~CShellFieldScreen() {
  for (auto& [id, item] : items_) Discard(item);
}

void CShellFieldScreen::AddClip(OClip* clip) {
  if (screen_ != nullptr) screen_->OEngine::AddClip(clip);
}

void CShellFieldScreen::RemoveClip(OClip* clip) {
  // The clip is only taken off, not deleted, because its piece still owns it.
  if (screen_ != nullptr) screen_->OEngine::RemoveClip(clip, false);
}

void CShellFieldScreen::AddStars(const CPiece& piece, int count, int alphaStep) {
  if (screen_ == nullptr || family_.starClip == nullptr || piece.clip == nullptr) return;
  // Without a game window the stars are shown; with one, its explodeEffect setting decides.
  if (game_ != nullptr && !game_->explodeEffect) return;
  const OClip& clip = *piece.clip;
  // A size or frame count of 0 yields 0 here instead of a division by zero.
  auto below = [](int n) { return n > 0 ? tilebox::Rand() % n : 0; };
  for (int i = 0; i < count; ++i) {
    auto* star = new AStar(family_.starClip, alphaStep, 70, true);
    const int ox = below(clip.width);
    const int oy = below(clip.height);
    // Centres the star on a random point of the piece: for a clip at x 100, an offset of 20 and a
    // star 8 wide, x becomes 116.
    star->x = std::trunc(ox + clip.x - star->width / 2.0);
    star->y = std::trunc(oy + clip.y - star->height / 2.0);
    star->z = -100000;
    // Despite the names these are -2 or -1, not signs. The speed below is therefore 1 when its own
    // draw is 0, and otherwise -1 or 0.
    const int signX = tilebox::Rand() % 2 - 2;
    const int signY = tilebox::Rand() % 2 - 2;
    star->vx = (tilebox::Rand() % 2) * signX + 1;
    star->vy = (tilebox::Rand() % 2) * signY + 1;
    // A block uses the sequence of its own colour. Bonus pieces, whose colours lie outside the
    // block range, get a random one from 0 to 4.
    const int sequence = piece.colour >= 0 && piece.colour < kColourCount ? piece.colour : tilebox::Rand() % 5;
    if (!star->sequences.empty()) {
      const OClip* look = star->sequences[std::size_t(sequence) % star->sequences.size()];
      star->SetFrame(below(look->frameCount), sequence);
    } else {
      star->SetFrame(below(star->frameCount), -1);
    }
    screen_->AddClip(star);
    // A star the screen did not accept has no other owner and would leak; an accepted one is left
    // to the screen.
    if (!screen_->ContainsClip(star)) delete star;
  }
}

void CShellFieldScreen::Redraw() {
  if (screen_ != nullptr) screen_->RedrawAll();
}

// Returns null both for an unknown id and for an item of another type, so callers given a stale or
// mismatched id do nothing.
template <typename T>
T* CShellFieldScreen::Find(ScreenItem item) {
  auto found = items_.find(item);
  if (found == items_.end()) return nullptr;
  auto* held = std::get_if<std::unique_ptr<T>>(&found->second);
  return held != nullptr ? held->get() : nullptr;
}

// Ids count upwards and are not reused after a Remove, so an old id cannot reach a newer item.
ScreenItem CShellFieldScreen::Keep(Item item) {
  const ScreenItem id = next_++;
  items_.emplace(id, std::move(item));
  return id;
}

void CShellFieldScreen::Discard(Item& item) {
  // A marker is held as a raw pointer, which the variant would not free by itself, so it is
  // discarded explicitly.
  if (OClip** marker = std::get_if<OClip*>(&item)) {
    tilebox::DiscardClip(screen_, *marker);
    *marker = nullptr;
  }
  // Numbers and labels take their clips off the screen as they go.
  item = Item();
}

ScreenItem CShellFieldScreen::AddNumber(double x, double y, int digits, int value) {
  return Keep(std::make_unique<AClipNum>(screen_, fontClip2, value, digits, x, y, -1, -100));
}

void CShellFieldScreen::SetNumber(ScreenItem number, int value) {
  if (AClipNum* shown = Find<AClipNum>(number)) shown->SetValue(value, false);
}

ScreenItem CShellFieldScreen::AddFloatingNumber(int value, double cellX, double cellY, double areaWidth, double rise,
                                               int depth) {
  auto number = std::make_unique<AClipNum>(screen_, fontClip2, value, 7, 0, 0, -1, -100);
  // The value is set before the place is computed, because the placing uses the number's width and
  // height. Until then the number sits at 0, 0.
  number->SetValue(value, false);
  number->SetVisible(true);
  const FloatingPlace place = PlaceFloatingNumber(cellX, cellY, number->width, number->height, areaWidth);
  number->MoveTo(place.x, place.y, depth);
  number->vx = 0;
  // Screen y grows downwards, so a positive rise gives an upward speed. A rise of 0 keeps the
  // number in place, as Remover's final bonus does.
  number->vy = -rise;
  number->vz = 0;
  number->ApplyVelocity();
  return Keep(std::move(number));
}

void CShellFieldScreen::FadeNumber(ScreenItem number, int transparency) {
  AClipNum* shown = Find<AClipNum>(number);
  if (shown == nullptr) return;
  shown->ApplyVelocity();
  shown->SetTransparency(transparency);
}

ScreenItem CShellFieldScreen::AddLabel(const std::string& text, int x, int y, int depth) {
  return Keep(std::make_unique<AClipString>(fontClip4, screen_, x, y, text.c_str(), depth, false, sparkClip, 0));
}

void CShellFieldScreen::SetLabel(ScreenItem label, const std::string& text, int x, int y, int depth) {
  AClipString* shown = Find<AClipString>(label);
  if (shown == nullptr) return;
  // The text is rebuilt in place, so the id stays valid. The squeeze has to follow Build because
  // it shifts the new letters, and the label ends up shown even if it was hidden before.
  shown->Clear();
  shown->Build(fontClip4, screen_, x, y, text.c_str(), depth, false, 0);
  // A long line (a two-digit series of Turn Play) is drawn closer, not cut off at the window's edge.
  SqueezeLines(*shown, kPanelTextRight);
  shown->Show();
}

void CShellFieldScreen::ShowLabel(ScreenItem label, bool shown) {
  AClipString* text = Find<AClipString>(label);
  if (text == nullptr) return;
  if (shown) {
    text->Show();
  } else {
    text->Hide();
  }
}

ScreenItem CShellFieldScreen::AddBanner(const std::string& text, bool thirdFont, int x, int y, int depth,
                                        bool jitter) {
  auto banner = std::make_unique<AClipString>(thirdFont ? fontClip3 : fontClip, screen_, x, y, text.c_str(), depth, true,
                                              sparkClip, 0);
  banner->hoverJitter = false;
  banner->jitter = jitter;
  // A banner starts hidden and appears only with ShowBanner, which also gives it its final place.
  banner->Hide();
  return Keep(std::move(banner));
}

void CShellFieldScreen::ShowBanner(ScreenItem banner, int x, int y, int depth) {
  AClipString* text = Find<AClipString>(banner);
  if (text == nullptr) return;
  text->MoveTo(x, y, depth, true, 0);
  text->Show();
}

void CShellFieldScreen::HideBanner(ScreenItem banner) {
  if (AClipString* text = Find<AClipString>(banner)) text->Hide();
}

// The size can be read while the banner is still hidden, so a caller can work out its place before
// ShowBanner. An unknown id gives 0 x 0.
std::pair<int, int> CShellFieldScreen::BannerSize(ScreenItem banner) {
  const AClipString* text = Find<AClipString>(banner);
  return text != nullptr ? std::pair<int, int>{text->boxWidth, text->boxHeight} : std::pair<int, int>{0, 0};
}

// Returns 0 when no marker could be made, the same value CRowMarkers keeps for an empty place.
ScreenItem CShellFieldScreen::AddMarker(double x, double y, int depth) {
  if (screen_ == nullptr || family_.markerClip == nullptr) return 0;
  auto* marker = new OClip(family_.markerClip);
  marker->x = x;
  marker->y = y;
  marker->z = depth;
  screen_->OEngine::AddClip(marker);
  // If the screen did not take the clip, it is deleted here, since no item will own it.
  if (!screen_->ContainsClip(marker)) {
    delete marker;
    return 0;
  }
  return Keep(marker);
}

void CShellFieldScreen::Remove(ScreenItem item) {
  auto found = items_.find(item);
  if (found == items_.end()) return;
  // Discard must come before the erase: erasing alone would drop a marker's pointer and leave its
  // clip on the screen.
  Discard(found->second);
  items_.erase(found);
}

// Only labels and banners are asked. Numbers do not count, so a mode with floating numbers checks
// those itself, as Remover does.
bool CShellFieldScreen::AtRest() const {
  for (const auto& [id, item] : items_) {
    if (auto* label = std::get_if<std::unique_ptr<AClipString>>(&item); label != nullptr && *label != nullptr) {
      if (!(*label)->AtRest()) return false;
    }
  }
  return true;
}

// Numbers are left out because they advance through FadeNumber, at the pace its caller sets.
void CShellFieldScreen::Tick() {
  for (auto& [id, item] : items_) {
    if (auto* label = std::get_if<std::unique_ptr<AClipString>>(&item); label != nullptr && *label != nullptr) {
      (*label)->Tick();
    }
  }
}

// The text "time" only fills the label until the first Show replaces it, and the label is hidden
// at once so it is not seen.
CClipCaption::CClipCaption(OEngine* boardScreen, OClip* font, OClip* particle)
    : screen_(boardScreen),
      label_(std::make_unique<AClipString>(font, boardScreen, 600, 270, "time", -100, true, particle, 0)) {
  label_->Hide();
}

CClipCaption::~CClipCaption() = default;

// Replaces the previous caption, then closes up its letters towards right. A caption too wide even
// at the tightest spacing still runs past that edge.
void CClipCaption::Show(const char* text, int x, int y, int right) {
  // The captions of the modes are set in the fourth font.
  label_->Clear();
  label_->Build(fontClip4, screen_, x, y, text, -100, false, 0);
  // FitText passes its depth on to MoveTo, so it has to repeat the -100 given to Build or a
  // narrowed caption would change depth.
  FitText(*label_, right, -100);
  label_->Show();
}

void CClipCaption::Hide() { label_->Hide(); }

void CClipCaption::Tick() { label_->Tick(); }

bool CClipCaption::AtRest() const { return label_->AtRest(); }

}  // namespace SpaceCollapse
