// ATextBox: layout of the scroll bar, scrolling by lines or pixels, paging, auto-repeat and the thumb drag.
#include "screens/TextBox.h"

#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/Window.h"
#include "screens/ScrollText.h"

namespace {

constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyUp = 0x26;
constexpr int kKeyDown = 0x28;

OClipButton* CopyButton(const OClip* from) {
  auto* button = new OClipButton();
  button->CopyFrom(from);
  return button;
}

}  // namespace

// The track is placed first, at the right edge, because the buttons and the thumb are centred on
// it and the height follows from it. Only frameTemplate may be left out by passing null. The owner
// must outlive the box, since the destructor takes the clips out of it again.
ATextBox::ATextBox(OEngine* ownerScreen, int x0, int y0, int z0, int w, const OClip* upTemplate,
                   const OClip* downTemplate, const OClip* thumbTemplate, const OClip* trackTemplate,
                   const OClip* frameTemplate, const std::string& text, const TextStyle* style, int alignment,
                   bool shadowOn, int shadowColor, int top, int left, int bottom, int right, bool buttonsOutside)
    : owner(ownerScreen), x(x0), y(y0), z(z0), width(w), marginTop(top), marginLeft(left), marginBottom(bottom),
      marginRight(right) {
  track = new OClip(trackTemplate);
  upButton = CopyButton(upTemplate);
  downButton = CopyButton(downTemplate);
  thumb = CopyButton(thumbTemplate);

  track->x = x + width - track->width - 1;
  track->z = z + 1;
  for (OClipButton* b : {upButton, downButton, thumb}) {
    b->x = track->x + (track->width - b->width) / 2;
    b->z = z - 1;
  }
  upButton->y = y;
  // With a track of 200 and buttons of 20, inside buttons cover the track's ends and the box is
  // 200 high. Outside buttons stand above and below the track and make it 240.
  if (!buttonsOutside) {
    track->y = y;
    downButton->y = track->y + track->height - downButton->height;
    height = track->height;
  } else {
    track->y = y + upButton->height;
    downButton->y = track->y + track->height;
    height = track->height + upButton->height + downButton->height;
  }
  thumb->y = upButton->y + upButton->height;

  if (frameTemplate != nullptr) {
    frameClip = new OClip(frameTemplate);
    frameClip->x = x;
    frameClip->y = y;
    frameClip->z = z;
  }
  scrollText = new AScrollText(style, x + marginLeft, y + marginTop, width - track->width - marginLeft - marginRight,
                               height - marginTop - marginBottom, "", 0, false, 0);
  scrollText->z = z - 1;
  // Shadow switch and style come before the text, because layout copies them into each word. The
  // text area was created empty for this reason.
  scrollText->shadowOn = shadowOn;
  scrollText->SetStyle(style != nullptr ? *style : tilebox::DefaultMarkupStyle(), shadowColor);
  scrollText->SetText(text, alignment, false);
  scrollText->Render(0, false);

  owner->AddClip(track);
  owner->AddControl(upButton);
  owner->AddControl(downButton);
  owner->AddClip(scrollText);
  owner->AddControl(thumb);
  if (frameClip != nullptr) owner->AddClip(frameClip);
  owner->SortByDepth();
  step = 5;
}

ATextBox::~ATextBox() {
  tilebox::DiscardClip(owner, track);
  tilebox::DiscardControl(owner, upButton);
  tilebox::DiscardControl(owner, downButton);
  tilebox::DiscardClip(owner, scrollText);
  tilebox::DiscardControl(owner, thumb);
  if (frameClip != nullptr) tilebox::DiscardClip(owner, frameClip);
}

// Keeps the clips and replaces only the text. Style and shadow must be set before the layout, and
// ScrollTo then draws the new text from its start.
void ATextBox::SetText(const std::string& text, int alignment, const TextStyle* style, bool shadowOn,
                       int shadowColor) {
  scrollText->ClearLines();
  scrollText->SetStyle(style != nullptr ? *style : tilebox::DefaultMarkupStyle(), shadowColor);
  scrollText->shadowOn = shadowOn;
  scrollText->SetText(text, alignment, false);
  ScrollTo(0);
}

int ATextBox::TrackTop() const { return static_cast<int>(upButton->y + upButton->height); }

// The thumb's own height is taken off, so this is the distance its top edge can travel. With the
// down button at 180, the track's top at 20 and a thumb of 30, it is 130.
int ATextBox::TrackLength() const { return static_cast<int>(downButton->y - TrackTop() - thumb->height); }

// Pixels in pixel mode, where it is zero or less if all the text fits, and lines otherwise. In
// line mode it depends on the current position, since lines differ in height.
int ATextBox::Range() const {
  if (pixelScrolling) return scrollText->TotalHeight() - scrollText->height;
  return static_cast<int>(scrollText->lines.size()) - scrollText->LinesFitting(position);
}

double ATextBox::ThumbFraction() const {
  // A track without free length leaves the thumb no room to stand for anything.
  const int length = TrackLength();
  if (length <= 0) return 0.0;
  return static_cast<double>(static_cast<int>(thumb->y) - TrackTop()) / length;
}

// Turns a position into a thumb place: position 4 of range 8 on a free length of 130 puts the
// thumb 65 below the track's top. Range 0 is replaced to avoid dividing by zero, and the product
// is formed in 64 bits so that a long text cannot overflow it.
void ATextBox::PlaceThumb(int p, int range) {
  if (range == 0) range = 1;
  thumb->y = static_cast<int>(static_cast<long long>(TrackLength()) * p / range) + TrackTop();
  thumb->z = z - 2;
}

// Limits the position, moves the thumb and redraws the text. Line mode takes the limit from the
// lines that fit at the top: 12 lines with 4 fitting give 8, so a request for 20 ends at 8.
void ATextBox::ScrollTo(int p) {
  if (p < 0) p = 0;
  int most = 0;
  if (pixelScrolling) {
    most = scrollText->TotalHeight() - scrollText->height;
    if (p > most) p = most;
  } else {
    most = static_cast<int>(scrollText->lines.size()) - scrollText->LinesFitting(0);
    if (p >= most) p = most;
  }
  position = p;
  PlaceThumb(p, most);
  scrollText->ClearCanvas();
  scrollText->Render(position, pixelScrolling);
}

void ATextBox::Cursor(int& cx, int& cy) const {
  cx = cy = 0;
  if (owner->window != nullptr) owner->window->GetCursorPos(cx, cy);
  cx -= owner->originX;
  cy -= owner->originY;
}

// Does the continuous work. A dragged thumb follows the cursor and the text follows the thumb;
// otherwise the thumb is set from the position. A held arrow then moves the text by step on each
// call.
void ATextBox::OnTick() {
  if (!dragging) {
    PlaceThumb(position, Range());
  } else {
    int cx = 0, cy = 0;
    Cursor(cx, cy);
    const int tx = static_cast<int>(thumb->x);
    // When the cursor strays too far sideways the thumb stays where it is, but the drag goes on
    // and resumes once the cursor returns.
    if (cx >= tx - width / 2 && cx <= tx + 2 * thumb->width) {
      const int lowest = static_cast<int>(downButton->y - thumb->height);
      thumb->y = cy < TrackTop() ? TrackTop() : (cy > lowest ? lowest : cy);
      thumb->z = z - 2;
      const int p = static_cast<int>(Range() * ThumbFraction());
      // Small movements often give the same position, and this avoids laying the text on the
      // canvas again for them.
      if (p != position) ScrollTo(p);
    }
  }
  if (repeatDirection == 1) ScrollTo(position - step);
  if (repeatDirection == 2) ScrollTo(position + step);
}

void ATextBox::Page(int direction) {
  const int amount = pixelScrolling ? scrollText->height : scrollText->LinesFitting(position);
  ScrollTo(position + direction * amount);
}

// The arrow keys only note a direction, and OnTick scrolls until a key is released. The page keys
// act at once.
void ATextBox::OnKeyDown(int key) {
  if (key == kKeyUp) repeatDirection = 1;
  if (key == kKeyDown) repeatDirection = 2;
  if (key == kKeyPageDown) Page(1);
  if (key == kKeyPageUp) Page(-1);
}

void ATextBox::OnKeyUp(int) { repeatDirection = 0; }

// Starts a drag or a repeat that OnRelease ends. For other presses it checks whether the cursor is
// on the track beside the thumb and pages toward it: forward below the thumb's top, back
// otherwise.
void ATextBox::OnPress(OClipControl* control) {
  if (control != nullptr && control == thumb) {
    dragging = true;
  } else if (control != nullptr && control == downButton) {
    repeatDirection = 2;
  } else if (control != nullptr && control == upButton) {
    repeatDirection = 1;
  } else {
    int cx = 0, cy = 0;
    Cursor(cx, cy);
    const int tx = static_cast<int>(thumb->x);
    if (cx >= tx && cx <= tx + thumb->width + 20 && cy >= TrackTop() && cy < downButton->y) {
      Page(cy > thumb->y ? 1 : -1);
    }
  }
}

// Takes the final position from where the thumb was dropped, before the drag flag is cleared, and
// draws the text there. The thumb itself is not moved here. Releasing also stops a repeat begun by
// a button or a key.
void ATextBox::OnRelease(OClipControl*) {
  if (dragging) {
    position = static_cast<int>(Range() * ThumbFraction());
    dragging = false;
    scrollText->ClearCanvas();
    scrollText->Render(position, pixelScrolling);
    owner->RedrawAll();
  }
  repeatDirection = 0;
}

void ATextBox::OnClick(OClipControl*) {}
