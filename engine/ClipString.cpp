// AClipString: letter layout with its random raises and advances, fly-in, tremble, fly-away and explosion.
#include "engine/ClipString.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Clip.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Star.h"
#include "engine/Window.h"

bool animationOn = true;

namespace {

using tilebox::Rand;

constexpr double kFlyInSpeed = 45;
constexpr int kHomeScale = 1000;  // a letter's home is kept as x x 1000 + y
constexpr int kFadeStep = 20;
constexpr int kParticleStep = -15;
constexpr int kParticleTransparency = 70;
constexpr double kParticleDepth = -100000;
constexpr double kSettled = 0.01;
// The tremble queues way-points near home; a letter keeps at most this many ahead of it, so
// its path stays short however long the cursor rests on the text.
constexpr std::size_t kTrembleQueue = 4;

// Ticks of flight a letter sent off is moved on by when it stops (about eight hours at 30 ms):
// it then stands as far away as a letter flying on would.
constexpr double kParkedFlightTicks = 1e6;

// The first and last column of a picture in which it is drawn at least half opaque: by its mask
// where it has one, else where it is not of its key colour. False when it shows nothing.
bool DrawnColumnsOf(const OBitmap& picture, int& first, int& last) {
  if (!picture.HasPixels()) return false;
  first = picture.Width();
  last = -1;
  for (int py = 0; py < picture.Height(); ++py) {
    for (int px = 0; px < picture.Width(); ++px) {
      const bool drawn = picture.data->mask != nullptr ? *picture.MaskAt(px, py) < 128
                                                       : picture.keyColor == -1 || picture.GetPixel(px, py) != picture.keyColor;
      if (!drawn) continue;
      first = std::min(first, px);
      last = std::max(last, px);
    }
  }
  return last >= 0;
}

// Whether a point at `at` moving by `v` along one axis is outside [low, high] and stays so.
bool OutsideForGood(double at, double v, double low, double high) {
  return (at < low && v <= 0) || (at > high && v >= 0);
}

// A letter of a text. Sent off by Hide, it flies until it has left the screen for good (no part
// of it can show again and the text counts it gone), then it stops there, hidden: a letter flying
// on for ever would be moved and recorded on every tick, and the screen lets a stopped, hidden
// letter rest.
class Letter : public OClip {
 public:
  // A letter of a font of glyph sequences holds a copy of its own glyph only, as its one sequence:
  // it never shows another, and a copy of the whole font in every letter was most of what the
  // screens' texts held. It keeps the font's size, which lays out and explodes it.
  Letter(const OClip* fontClip, int glyph, const OEngine* letterScreen) : screen_(letterScreen) {
    if (fontClip->sequences.empty() || !fontClip->frames.empty()) {
      CopyFrom(fontClip);
      return;
    }
    const std::size_t count = fontClip->sequences.size();
    const OClip* shown = fontClip->sequences[glyph >= 0 && static_cast<std::size_t>(glyph) < count ? glyph : 0];
    tag = fontClip->tag;
    OClip* copy = AddChild();
    copy->CopyFrom(shown);
    copy->parentClip = this;
    width = fontClip->width;
    height = fontClip->height;
    frameCount = copy->frameCount;
    layers.assign(1, copy->frames.empty() ? nullptr : copy->frames[0]);
  }

  void Animate(int elapsedMs) override {
    OClip::Animate(elapsedMs);
    if (flyingOff && LeftForGood()) Park();
  }
  bool AnimatesFramesOnly() const override { return !flyingOff; }

  // Sent off by Hide (cleared by Show).
  bool flyingOff = false;
  // Stopped after leaving: it does not count as settled.
  bool parked = false;

 private:
  bool LeftForGood() const {
    if (!moving || !path.empty() || screen_ == nullptr) return false;
    // As AClipString::IsGone counts a letter gone.
    const double left = screen_->originX, top = screen_->originY;
    if (!OutsideForGood(x, vx, left, left + screen_->width) || !OutsideForGood(y, vy, top, top + screen_->height)) {
      return false;
    }
    // No part of its picture in the screen's buffer, now or later.
    const OBitmap* shown = layers.empty() ? nullptr : layers[0];
    const double offX = shown ? shown->offsetX : 0, offY = shown ? shown->offsetY : 0;
    const double w = std::max(width, shown ? shown->Width() : 0), h = std::max(height, shown ? shown->Height() : 0);
    return OutsideForGood(x + offX, vx, -w, screen_->width) || OutsideForGood(y + offY, vy, -h, screen_->height);
  }

  void Park() {
    x += vx * kParkedFlightTicks;
    y += vy * kParkedFlightTicks;
    z += vz * kParkedFlightTicks;
    vx = vy = vz = 0;
    visible = false;
    flyingOff = false;
    parked = true;
  }

  const OEngine* screen_;
};

Letter* AsLetter(OClip* clip) { return static_cast<Letter*>(clip); }
const Letter* AsLetter(const OClip* clip) { return static_cast<const Letter*>(clip); }

// A draw below n, or 0 (without a draw) when n is not above 0.
int DrawBelow(int n) { return n > 0 ? Rand() % n : 0; }

// Particles per letter of a text of n letters, before the font's share.
int ParticleBase(std::size_t n) {
  if (n < 7) return 7;
  if (n <= 12) return 3;
  if (n <= 19) return 2;
  return 1;
}

// A particle template is usable when it has sequences and each of them has frames.
bool MakesParticles(const OClip* templ) {
  if (templ == nullptr || templ->sequences.empty()) return false;
  return std::all_of(templ->sequences.begin(), templ->sequences.end(),
                     [](const OClip* s) { return s->frameCount > 0; });
}

// One axis of a particle's velocity: 0.5 with chance 1/2, 0 or -0.5 with chance 1/4 each.
double ParticleSpeed(int d, int factor) { return (factor * d + 1) * 0.5; }

}  // namespace

AClipString::AClipString(OClip* fontClip, OEngine* letterScreen, int x, int y, const char* label, int depth,
                         bool flyIn, OClip* particleClip, int spacing)
    : font(fontClip), particle(particleClip) {
  if (letterScreen) Build(fontClip, letterScreen, x, y, label, depth, flyIn, spacing);
  alpha = 0;
  shown = true;
  hoverJitter = true;
  fading = false;
  clickable = false;
  jitter = false;
  animated = flyIn;
}

AClipString::~AClipString() { Clear(); }

int AClipString::GlyphOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c == '-') return 36;
  if (c == '!') return 37;
  if (c == '?') return 38;
  return -1;
}

void AClipString::SetLetterHome(OClip* letter, int homeX, int homeY) { letter->tag = homeX * kHomeScale + homeY; }

void AClipString::GetLetterHome(const OClip* letter, int& homeX, int& homeY) {
  homeX = letter->tag / kHomeScale;
  homeY = letter->tag % kHomeScale;
}

void AClipString::Build(OClip* fontClip, OEngine* letterScreen, int x, int y, const char* label, int depth,
                        bool flyIn, int spacing) {
  Clear();
  boxX = x;
  boxY = y;
  font = fontClip;
  screen = letterScreen;
  text = label ? label : "";
  animated = flyIn && animationOn;
  flyingIn = false;
  if (font == nullptr || screen == nullptr) return;
  const OClip* cell = font->sequences.empty() ? font : font->sequences[0];
  const int w = cell->width;
  const int h = cell->height;

  int penX = 0;
  int lowest = 0;
  int k = 0;
  for (const char c : text) {
    if (c == '\n') {
      boxY = lowest + h;
      lowest += h;
      penX = 0;
      --k;
      continue;
    }
    if (c != ' ') {
      const int glyph = GlyphOf(c);
      auto* letter = new Letter(font, glyph, screen);
      letter->stopped = animated;
      letter->visible = true;
      letter->SetFrame(0, 0);
      letters.push_back(letter);
      glyphs_.push_back(glyph);

      const int sign = Rand() % 2 - 1;
      const int raise = DrawBelow(static_cast<int>(0.2 * h));
      const int letterY = boxY + sign * raise;
      const int homeX = boxX + penX;
      if (animated) {
        const int r = std::max(screen->width, screen->height);
        const double a = (Rand() % 360) * std::numbers::pi / 180.0;
        int sx = Rand() % 2 - 1;
        int sy = Rand() % 2 - 1;
        if (sx == 0) sx = 1;
        if (sy == 0) sy = 1;
        letter->x = sx * r * std::cos(a) - screen->width / 2;
        letter->y = sy * r * std::sin(a) + screen->height / 2;
        letter->z = depth;
        letter->AddWaypoint(homeX, letterY, depth, kFlyInSpeed, true);
        flyingIn = true;
      } else {
        letter->x = homeX;
        letter->y = letterY;
        letter->z = depth - k;
      }
      SetLetterHome(letter, homeX, letterY);
      screen->OEngine::AddClip(letter);
      lowest = std::max(lowest, letterY);
    }
    penX += w - w / 3 + spacing + DrawBelow(w * 2 / 11);
    --k;
  }
  boxY = y;
  boxHeight = lowest + font->height - y;
  boxWidth = font->width + penX;
  z = depth;
}

void AClipString::Show() {
  SetMoving(true);
  SetTransparency(0);
  SetVisible(true);
  if (clickable) hoverJitter = true;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    AsLetter(letters[i])->flyingOff = AsLetter(letters[i])->parked = false;
    letters[i]->visible = true;
    if (glyphs_[i] >= 0) letters[i]->SetFrame(0, 0);  // its glyph is its one sequence
  }
  flyingIn = false;
  fading = false;
  shown = true;
}

void AClipString::Hide() {
  if (fading) return;
  flyingIn = true;
  jitter = false;
  if (animated && animationOn) {
    for (OClip* letter : letters) {
      const int sx = Rand() % 2;
      const int sy = Rand() % 2;
      const int speed = Rand() % 10 + 30;
      letter->vy = (Rand() % 10 + 30) * (sy == 1 ? 1 : -1);
      letter->vx = (sx == 1 ? 1 : -1) * speed;
      letter->path.clear();
      AsLetter(letter)->flyingOff = true;
    }
  } else {
    for (OClip* letter : letters) letter->path.clear();
    SetVisible(false);
  }
  hoverJitter = false;
  SetMoving(true);
}

void AClipString::Explode() {
  fading = true;
  const bool withParticles = animationOn && screen != nullptr && MakesParticles(particle);
  const int count = font ? static_cast<int>(ParticleBase(letters.size()) + 0.2 * font->height) : 0;
  for (OClip* letter : letters) {
    letter->path.clear();
    if (withParticles) MakeParticles(letter, count);
  }
}

void AClipString::MakeParticles(const OClip* letter, int count) {
  for (int n = 0; n < count; ++n) {
    auto* star = new AStar(particle, kParticleStep, kParticleTransparency, true);
    star->x = letter->x + DrawBelow(letter->width) - star->width / 2;
    star->y = letter->y + DrawBelow(letter->height) - star->height / 2;
    star->z = kParticleDepth;
    const int dx = Rand() % 2 - 2;
    const int dy = Rand() % 2 - 2;
    const int fx = Rand() % 2;
    const int fy = Rand() % 2;
    star->vx = ParticleSpeed(dx, fx);
    star->vy = ParticleSpeed(dy, fy);
    const int sequence = Rand() % star->sequenceCount;
    const int frame = Rand() % star->sequences[static_cast<std::size_t>(sequence)]->frameCount;
    star->SetFrame(frame, sequence);
    screen->OEngine::AddClip(star);
  }
}

void AClipString::Tremble() {
  for (OClip* letter : letters) {
    int homeX = 0, homeY = 0;
    GetLetterHome(letter, homeX, homeY);
    const int sx = Rand() % 2 - 1;
    const int sy = Rand() % 2 - 1;
    const int jx = DrawBelow(letter->width / 3);
    const int jy = DrawBelow(letter->height / 3);
    const int speed = Rand() % 2 + 1;
    if (letter->path.size() < kTrembleQueue) {
      letter->AddWaypoint(homeX + sx * jx, homeY + sy * jy, letter->z, speed, false);
    }
  }
}

void AClipString::Tick() {
  if (fading) {
    alpha = std::min(alpha + kFadeStep, 255);
    SetTransparency(alpha);
    if (alpha > 254) SetVisible(false);
    return;
  }
  if (flyingIn) {
    const bool settled = std::all_of(letters.begin(), letters.end(), [](const OClip* l) {
      return l->path.empty() && !AsLetter(l)->parked && std::fabs(l->vx) < kSettled && std::fabs(l->vy) < kSettled &&
             std::fabs(l->vz) < kSettled;
    });
    if (settled) flyingIn = false;
    return;
  }
  if (hoverJitter) {
    int cx = 0, cy = 0;
    if (screen && screen->window) screen->window->GetCursorPos(cx, cy);
    if (screen) {
      cx -= screen->originX;
      cy -= screen->originY;
    }
    if (InBox(cx, cy)) {
      if (shown) Tremble();  // a hidden text does not tremble where no one sees it
    } else {
      for (OClip* letter : letters) {
        int homeX = 0, homeY = 0;
        GetLetterHome(letter, homeX, homeY);
        letter->path.clear();
        letter->vx = letter->vy = letter->vz = 0;
        letter->x = homeX;
        letter->y = homeY;
      }
    }
    return;
  }
  if (jitter && shown) Tremble();
}

bool AClipString::HitTest(int px, int py) {
  if (screen) {
    px -= screen->originX;
    py -= screen->originY;
  }
  return InBox(px, py) && clickable && shown && !flyingIn;
}

bool AClipString::InBox(int px, int py) const {
  return boxX <= px && px <= boxX + boxWidth && boxY <= py && py <= boxY + boxHeight;
}

bool AClipString::Contains(int px, int py) { return HitTest(px, py); }

bool AClipString::AtRest() const {
  // A hidden text moves only letters no one sees (the screen's clips tell whether they move).
  if (!shown) return true;
  if (fading) return alpha >= 255;  // faded out: the fade only sets what it has set
  if (flyingIn) {
    // Letters still on their way are awake; letters parked and still wait for what parked them,
    // and the text flies in no further until then.
    bool parked = false;
    for (const OClip* l : letters) {
      if (!l->path.empty() || std::fabs(l->vx) >= kSettled || std::fabs(l->vy) >= kSettled ||
          std::fabs(l->vz) >= kSettled) {
        return false;
      }
      parked = parked || AsLetter(l)->parked;
    }
    return parked;
  }
  if (jitter) return false;
  if (!hoverJitter || screen == nullptr || screen->window == nullptr) return true;
  int cx = 0, cy = 0;
  screen->window->GetCursorPos(cx, cy);
  return !InBox(cx - screen->originX, cy - screen->originY);
}

bool AClipString::IsGone() const {
  if (fading || !shown) return true;
  if (screen == nullptr) return true;
  const int left = screen->originX, top = screen->originY;
  const int right = left + screen->width, bottom = top + screen->height;
  return std::all_of(letters.begin(), letters.end(), [&](const OClip* l) {
    const bool outsideX = l->x < left || l->x > right;
    const bool outsideY = l->y < top || l->y > bottom;
    return outsideX && outsideY;
  });
}

void AClipString::Clear() {
  for (OClip* letter : letters) tilebox::DiscardClip(screen, letter);
  letters.clear();
  glyphs_.clear();
  text.clear();
}

void AClipString::MoveTo(int x, int y, int depth, bool flyIn, int spacing) {
  const std::string label = text;
  Clear();
  Build(font, screen, x, y, label.c_str(), depth, flyIn, spacing);
}

bool AClipString::DrawnColumns(int& left, int& right) const {
  bool any = false;
  for (const OClip* letter : letters) {
    const OBitmap* picture = letter->layers.empty() ? nullptr : letter->layers[0];
    int first = 0, last = 0;
    if (picture == nullptr || !DrawnColumnsOf(*picture, first, last)) continue;
    int homeX = 0, homeY = 0;
    GetLetterHome(letter, homeX, homeY);
    const int from = homeX + picture->offsetX + first, to = homeX + picture->offsetX + last;
    left = any ? std::min(left, from) : from;
    right = any ? std::max(right, to) : to;
    any = true;
  }
  return any;
}

void AClipString::ShiftBy(int dx) {
  boxX += dx;
  for (OClip* letter : letters) {
    int homeX = 0, homeY = 0;
    GetLetterHome(letter, homeX, homeY);
    SetLetterHome(letter, homeX + dx, homeY);
    letter->x += dx;
    for (PointSpeed& point : letter->path) point.x += dx;
  }
}

void AClipString::SetTransparency(int level) {
  for (OClip* letter : letters) letter->SetTransparency(level);
  alpha = level;
}

void AClipString::SetVisible(bool v) {
  for (OClip* letter : letters) {
    if (screen) screen->SetClipVisible(letter, v);
  }
  shown = v;
}

void AClipString::SetMoving(bool v) {
  for (OClip* letter : letters) letter->moving = v;
}
