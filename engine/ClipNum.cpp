// AClipNum: digits placed left to right, set from the right with a rolling start or a resting last frame.
#include "engine/ClipNum.h"

#include "engine/Clip.h"
#include "engine/Engine.h"
#include "engine/Random.h"

namespace {

// A random frame to roll from: below the last of the n frames (0 when there is only one).
int RollingFrame(int n) { return n > 1 ? tilebox::Rand() % (n - 1) : 0; }

// Gives 0 for a sequence the clip does not have, so callers need not check the index first.
int LastFrame(const OClip* digit, int sequence) {
  if (sequence < 0 || static_cast<std::size_t>(sequence) >= digit->sequences.size()) return 0;
  return digit->sequences[static_cast<std::size_t>(sequence)]->frameCount - 1;
}

}  // namespace

AClipNum::AClipNum(OEngine* digitScreen, OClip* digitClip, int value, int places, double numX, double numY,
                   int gap, int numZ)
    : x(numX), y(numY), z(numZ), digitCount(places), screen(digitScreen), spacing(gap) {
  // The number owns this copy and makes its digits from it; without a digit clip it is built from
  // nullptr.
  prototype = digitClip ? new OClip(digitClip) : new OClip(nullptr);
  width = static_cast<double>((prototype->width + spacing) * digitCount);
  height = prototype->height;
  int pen = static_cast<int>(x);
  for (int i = 0; i < digitCount; ++i) {
    auto* digit = new OClip(prototype);
    digit->x = pen;
    digit->y = y;
    digit->z = z;
    digit->SetFrame(0, 0);
    digits.push_back(digit);
    if (screen) screen->AddClip(digit);
    pen += digit->width + spacing;
  }
  // The pen has gone one gap too far. Three digits 10 wide with a gap of 2 move it 36, so the
  // width is 34.
  width = pen - x - spacing;
  SetValue(value, false);
  visible = true;
}

AClipNum::~AClipNum() {
  // Digits go through DiscardClip with the screen they were added to, while the prototype was
  // never added and is deleted directly.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) tilebox::DiscardClip(screen, *it);
  delete prototype;
}

// Fills the places from the right with value % 10. Unanimated, 42 in four places shows 0042; 1234
// in three places loses its top digit and shows 234.
void AClipNum::SetValue(int value, bool animate) {
  int r = value;
  for (int i = digitCount - 1; i >= 0; --i) {
    OClip* digit = digits[static_cast<std::size_t>(i)];
    // Positions are worked out afresh from the number's own x, so digits that have drifted return
    // to their row.
    digit->x = x + i * (digit->width + spacing);
    digit->y = y;
    digit->z = z;
    const int d = r % 10;
    if (!animate) {
      digit->SetFrame(0, d);
      digit->stopped = false;
    } else if (r != 0) {
      const int frame = RollingFrame(digit->frameCount);
      digit->SetFrame(frame, d);
      digit->stopped = false;
    } else {
      // Only leading places get here, or all of them for a value of 0. The inner zero of 105 still
      // has r = 10 and rolls like the other digits.
      digit->SetFrame(LastFrame(digit, 0), 0);
      digit->stopped = true;
    }
    r /= 10;
  }
}

// Each digit draws its own starting frame, so they need not roll in step. Switching off rests each
// on the last frame of its current sequence.
void AClipNum::Roll(bool on) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    OClip* digit = *it;
    if (on) {
      digit->stopped = false;
      digit->SetFrame(RollingFrame(digit->frameCount), -1);
    } else {
      digit->stopped = true;
      digit->SetFrame(LastFrame(digit, digit->currentSequence), -1);
    }
  }
}

// Without a screen only the flag changes.
void AClipNum::SetVisible(bool v) {
  for (OClip* digit : digits) {
    if (screen) screen->SetClipVisible(digit, v);
  }
  visible = v;
}

void AClipNum::MoveTo(double newX, double newY, double newZ) {
  for (OClip* digit : digits) {
    // Digits are shifted by the difference, which keeps their spacing, so the old position must
    // stay in place until the loop ends.
    digit->x += newX - x;
    digit->y += newY - y;
    digit->z += newZ - z;
  }
  x = newX;
  y = newY;
  z = newZ;
}

void AClipNum::SetTransparency(int level) {
  for (OClip* digit : digits) digit->SetTransparency(level);
}

// Setting vx, vy or vz on the number does nothing to its digits until this copies them over.
void AClipNum::ApplyVelocity() {
  for (OClip* digit : digits) {
    digit->vx = vx;
    digit->vy = vy;
    digit->vz = vz;
  }
}

void AClipNum::DeletePrototype() {
  delete prototype;
  // Clearing the pointer makes a second call, and the delete in the destructor, harmless.
  prototype = nullptr;
}
