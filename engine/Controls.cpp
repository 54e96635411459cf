// Controls: hit tests and looks of buttons and check boxes, and the edit field's keys, text and caret.
#include "engine/Controls.h"

#include <algorithm>
#include <typeinfo>

namespace {

// The looks are sequence numbers of the clip, compared with currentSequence and passed to
// ShowLook. The check box numbers its looks differently.
constexpr int kLookNormal = 0;
constexpr int kLookPressed = 1;
constexpr int kLookHover = 2;
constexpr int kBlinkMs = 300;
constexpr std::size_t kMaxRendered = 999;  // characters rendered or measured at once

// The values are those of the Windows virtual-key codes.
enum Key : int { kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39, kKeyDelete = 46 };

}  // namespace

// ---------------------------------------------------------------------------------------------
// OClipControl

OClipControl::OClipControl() : OClip(nullptr) { ClearFlags(); }

// The base control reacts to nothing: the mouse handlers answer false, meaning not hit, and the
// derived controls override what they need.
bool OClipControl::OnMouseMove(int, int, bool) { return false; }
bool OClipControl::OnLButtonDown(int, int) { return false; }
bool OClipControl::OnLButtonUp(int, int) { return false; }
int OClipControl::OnKeyDown(int, int) { return 0; }
void OClipControl::OnChar(int, int) {}
void OClipControl::SetFocus(bool) {}

void OClipControl::ClearFlags() {
  pressed = false;
  focused = false;
  pixelTest = false;
}

// Both edges count, so a box at x = 0 with width 10 takes columns 0 to 10.
bool OClipControl::InBox(int px, int py) const {
  return x <= px && px <= x + width && y <= py && py <= y + height;
}

// Judges by the first layer only; a control without a picture or without pixels counts as
// transparent throughout.
bool OClipControl::IsTransparentAt(int px, int py) const {
  const OBitmap* picture = layers.empty() ? nullptr : layers[0];
  if (picture == nullptr || !picture->HasPixels()) return true;
  const int left = static_cast<int>(x + picture->offsetX);
  const int top = static_cast<int>(y + picture->offsetY);
  // Window coordinates become picture coordinates: with x = 100 and offsetX = 5, px = 107 reads
  // column 2.
  const int color = picture->GetPixel(px - left, py - top);
  return color == -1 || (picture->keyColor != -1 && color == picture->keyColor);
}

// ---------------------------------------------------------------------------------------------
// OClipButton

bool OClipButton::OnMouseMove(int px, int py, bool leftDown) {
  if (Hit(px, py)) {
    // The pressed look needs both a press that began on this button and the mouse button still
    // held; otherwise the pointer merely hovers.
    const int look = pressed && leftDown ? kLookPressed : kLookHover;
    if (currentSequence != look) ShowLook(look);
    return true;
  }
  SetFocus(false);
  return false;
}

bool OClipButton::OnLButtonDown(int px, int py) {
  if (Hit(px, py)) {
    // With a single sequence there is no pressed look to switch to.
    if (sequenceCount >= 2) {
      ShowLook(kLookPressed);
    } else {
      SetFrame(0, -1);
    }
    pressed = true;
    return true;
  }
  SetFrame(0, -1);
  return false;
}

// Handled as a move with the mouse button up: over the button it returns true and shows the hover
// look, elsewhere it restores the normal look.
bool OClipButton::OnLButtonUp(int px, int py) { return OnMouseMove(px, py, false); }

// Changes the look and highlighted. The focused flag is only read here, and while it is set a
// request to switch on does nothing.
void OClipButton::SetFocus(bool on) {
  if (on) {
    if (focused) return;
    ShowLook(kLookHover);
    highlighted = true;
  } else {
    ShowLook(kLookNormal);
    highlighted = false;
  }
}

// ---------------------------------------------------------------------------------------------
// OClipEdit

int OClipEdit::blinkTime = 0;

OClipEdit::OClipEdit()
    : style(textStyle), textLayer(std::make_unique<OBitmap>(1, 1)), caret(std::make_unique<OBitmap>(1, 1)) {
  Init();
}

void OClipEdit::Init() {
  caretShown = false;
  cursor = 0;
  firstVisible = 0;
  maxLength = 255;
  text.clear();
  textX = 0;
  textY = 0;
  boxWidth = 1;
  boxHeight = 1;
  // The layer list holds plain pointers; textLayer and caret own the bitmaps, so both must outlive
  // their entries in it.
  layers.push_back(textLayer.get());
}

void OClipEdit::AfterLoad() {
  boxWidth = width;
  boxHeight = height;
  layers.push_back(textLayer.get());
  // Loading empties the layer list; a caret that was shown stays the last layer.
  if (caretShown) layers.push_back(caret.get());
}

bool OClipEdit::Load(const char* filePath) {
  const bool loaded = OClip::Load(filePath);
  // Runs even when loading failed, because the text layer has to be put back into the list in
  // either case.
  AfterLoad();
  return loaded;
}

void OClipEdit::CopyFrom(const OClip* source) {
  OClip::CopyFrom(source);
  AfterLoad();
}

// Compares the exact dynamic type, so a class derived from one of these three answers false until
// it is listed here. OClipEdit is left out because its Animate blinks the caret.
bool OClipControl::AnimatesFramesOnly() const {
  const std::type_info& type = typeid(*this);
  return type == typeid(OClipControl) || type == typeid(OClipButton) || type == typeid(OClipCheckBox);
}

void OClipEdit::Animate(int elapsedMs) {
  blinkTime += elapsedMs;
  // The time must exceed 300 ms and the excess is dropped: with ticks of 100 ms the caret changes
  // on the fourth.
  if (blinkTime <= kBlinkMs) return;
  blinkTime = 0;
  // The background colour is also the caret's key colour, set in PlaceCaret, so the caret
  // alternates between drawn and see-through.
  caret->fillColor = caret->fillColor == style.textColor ? style.backColor : style.textColor;
  caret->Fill(nullptr);
  drawnVisible = false;
}

bool OClipEdit::OnMouseMove(int px, int py, bool leftDown) {
  // While the left button is held the field does not count as hit, even with the pointer over it.
  if (!leftDown && Hit(px, py)) {
    if (sequenceCount > 2) ShowLook(kLookHover);
    return true;
  }
  ShowLook(kLookNormal);
  return false;
}

bool OClipEdit::OnLButtonDown(int px, int py) {
  if (Hit(px, py)) {
    SetFocus(true);
    if (sequenceCount >= 2) {
      ShowLook(kLookPressed);
    } else {
      SetFrame(0, -1);
    }
    return true;
  }
  SetFocus(false);
  SetFrame(0, -1);
  return false;
}

void OClipEdit::SetFocus(bool on) {
  focused = on;
  // Any focus change ends a pending proposal, so ProposeText has to come after SetFocus for typing
  // to replace the text.
  replaceOnType = false;
  if (on) {
    // Setting the focus again must not add the caret a second time. It stays the last layer, which
    // is where the removal below looks for it.
    if (!caretShown) layers.push_back(caret.get());
    cursor = 0;
    firstVisible = 0;
    caretShown = true;
    PlaceCaret();
  } else if (caretShown) {
    if (!layers.empty() && layers.back() == caret.get()) layers.pop_back();
    caretShown = false;
  }
}

void OClipEdit::ScrollToCursor() {
  // Tries start positions from the left until the text between start and cursor fits. The search
  // ends at the cursor at the latest, where that width is 0.
  const int room = boxWidth - textX;
  firstVisible = 0;
  while (firstVisible < cursor && TextWidthToCursor() > room) ++firstVisible;
  if (firstVisible > 0) --firstVisible;
}

// Fills in a text that the first typed character replaces as a whole. Backspace, Delete, the
// arrows, Home and End accept it for editing instead.
void OClipEdit::ProposeText(const std::string& proposed) {
  text = proposed;
  cursor = 0;
  firstVisible = 0;
  replaceOnType = true;
  RedrawText();
  PlaceCaret();
}

int OClipEdit::OnKeyDown(int key, int) {
  if (key == kKeyLeft || key == kKeyRight || key == kKeyHome || key == kKeyEnd || key == kKeyDelete) {
    replaceOnType = false;  // the proposal is being edited
  }
  switch (key) {
    case kKeyLeft:
      if (cursor > 0) {
        // The cursor stands at the left edge of the visible part, so the view must scroll back one
        // character before the cursor moves there.
        if (cursor == firstVisible) {
          --firstVisible;
          RedrawText();
        }
        --cursor;
      }
      break;
    case kKeyRight:
      if (cursor < TextLength()) {
        if (TextWidthToCursor() > boxWidth - textX) {
          ++firstVisible;
          RedrawText();
        }
        ++cursor;
      }
      break;
    case kKeyHome:
      cursor = 0;
      firstVisible = 0;
      RedrawText();
      break;
    case kKeyEnd:
      cursor = TextLength();
      ScrollToCursor();
      RedrawText();
      break;
    case kKeyDelete:
      if (cursor < TextLength()) {
        text.erase(static_cast<std::size_t>(cursor), 1);
        RedrawText();
      }
      // Returns without placing the caret: Delete removes the character after the cursor, so the
      // text before it keeps its width.
      return 0;
    default:
      return 0;
  }
  PlaceCaret();
  return 0;
}

void OClipEdit::OnChar(int ch, int) {
  // Only the low byte counts; 8 is Backspace, and 32 to 127 are inserted.
  const int c = ch & 0xFF;
  if (c == 8) {
    replaceOnType = false;
    if (!text.empty() && cursor > 0) {
      text.erase(static_cast<std::size_t>(cursor - 1), 1);
      --cursor;
      ScrollToCursor();
    }
  } else if (c >= 32 && c <= 127 && (replaceOnType || TextLength() < maxLength)) {
    // A pending proposal is dropped before the insertion, which is why it may be typed over even
    // at maxLength: with "Bob" proposed, typing A leaves "A" and the cursor at 1.
    if (replaceOnType) {
      replaceOnType = false;
      text.clear();
      cursor = 0;
      firstVisible = 0;
    }
    text.insert(static_cast<std::size_t>(cursor), 1, static_cast<char>(c));
    ++cursor;
    if (TextWidthToCursor() > boxWidth - textX) ++firstVisible;
  }
  // Tab, Enter, other characters and a full field only redraw.
  RedrawText();
  PlaceCaret();
}

// Width in pixels of the text from the first visible character up to the cursor; 0 when nothing
// lies between them or measuring fails.
int OClipEdit::TextWidthToCursor() {
  if (cursor <= firstVisible || firstVisible < 0) return 0;
  const auto from = static_cast<std::size_t>(firstVisible);
  const std::string part = text.substr(from, std::min(static_cast<std::size_t>(cursor) - from, kMaxRendered));
  int w = 0, h = 0;
  if (!textLayer->GetTextExtent(part.c_str(), w, h)) return 0;
  return w;
}

void OClipEdit::RedrawText() {
  textLayer->Create(std::max(boxWidth - textX, 1), std::max(boxHeight - textY, 1), -1, nullptr);
  textLayer->offsetX = textX;
  textLayer->offsetY = textY;
  // The shared text style is set to this field's own before TextOut, with the layer's fill colour
  // as background.
  textStyle = style;
  textStyle.backColor = textLayer->fillColor;
  // Clamped to the text, because substr throws when the start lies past the end.
  const std::size_t from = std::min(static_cast<std::size_t>(std::max(firstVisible, 0)), text.size());
  textLayer->TextOut(text.substr(from, kMaxRendered).c_str(), 0, 0);
  textLayer->SetKeyColor(-1);
  drawnVisible = false;
}

void OClipEdit::PlaceCaret() {
  caret->Create(2, std::max(style.size, 1), style.textColor, nullptr);
  caret->keyColor = style.backColor;
  // Measured from firstVisible, so scrolling must be settled before this call: with textX = 4 and
  // 30 pixels of text before the cursor, the caret stands at 34.
  caret->offsetX = textX + (text.empty() ? 0 : TextWidthToCursor());
  caret->offsetY = textY + 3;
  drawnVisible = false;
}

// ---------------------------------------------------------------------------------------------
// OClipCheckBox

OClipCheckBox::OClipCheckBox() : extraLayer(std::make_unique<OBitmap>()) { layers.push_back(extraLayer.get()); }

bool OClipCheckBox::OnMouseMove(int px, int py, bool leftDown) {
  if (HitsPicture(px, py)) {
    if (!HasSixLooks()) {
      ShowLook(CheckedLook());
    } else if (!leftDown) {
      // While the button is held the look is left alone, so the pressed look set by OnLButtonDown
      // survives small moves.
      ShowLook(checked ? 5 : 4);
    }
    return true;
  }
  ShowLook(CheckedLook());
  return false;
}

// Only shows the pressed look; the state changes on release.
bool OClipCheckBox::OnLButtonDown(int px, int py) {
  if (HitsPicture(px, py)) {
    ShowLook(HasSixLooks() ? (checked ? 3 : 2) : CheckedLook());
    return true;
  }
  ShowLook(CheckedLook());
  return false;
}

bool OClipCheckBox::OnLButtonUp(int px, int py) {
  if (HitsPicture(px, py)) {
    // Toggles before choosing the look: an unchecked box with six looks shows 2 on press, 3 on
    // release and 5 at the next move over it.
    checked = !checked;
    ShowLook(HasSixLooks() ? (checked ? 3 : 2) : CheckedLook());
    return true;
  }
  ShowLook(CheckedLook());
  return false;
}

// Any key code toggles the box, since the arguments are ignored.
int OClipCheckBox::OnKeyDown(int, int) {
  if (checked) {
    Uncheck();
  } else {
    Check();
  }
  return 0;
}

void OClipCheckBox::Check() {
  checked = true;
  ShowLook(1);
}

void OClipCheckBox::Uncheck() {
  checked = false;
  ShowLook(0);
}
