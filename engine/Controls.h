// Controls: clips that take input — OClipControl, OClipButton, OClipEdit and OClipCheckBox.
#pragma once

#include <memory>
#include <string>

#include "engine/Bitmap.h"
#include "engine/Clip.h"

// A clip that takes mouse and keyboard input; its look is the child sequence it shows.
class OClipControl : public OClip {
 public:
  OClipControl();

  virtual bool OnMouseMove(int x, int y, bool leftDown);
  virtual bool OnLButtonDown(int x, int y);
  virtual bool OnLButtonUp(int x, int y);
  virtual int OnKeyDown(int key, int modifiers);
  virtual void OnChar(int ch, int modifiers);
  virtual void SetFocus(bool on);
  // The controls here that keep OClip's Animate (all but the edit box) animate their frames only.
  bool AnimatesFramesOnly() const override;

  void ClearFlags();
  // True when (x, y), relative to the screen, lies outside the layer-0 picture or on its key colour.
  bool IsTransparentAt(int px, int py) const;

  bool pressed = false;
  bool focused = false;
  bool pixelTest = false;

 protected:
  // The point lies in the clip's box, edges included (and on a drawn pixel when pixelTest is set).
  bool InBox(int px, int py) const;
  bool HitsPicture(int px, int py) const { return InBox(px, py) && !(pixelTest && IsTransparentAt(px, py)); }
  // Shows frame 0 of sequence `look` (a sequence the clip lacks shows sequence 0).
  void ShowLook(int look) { SetFrame(0, look); }
};

class OClipButton : public OClipControl {
 public:
  OClipButton() = default;

  bool OnMouseMove(int x, int y, bool leftDown) override;
  bool OnLButtonDown(int x, int y) override;
  bool OnLButtonUp(int x, int y) override;
  void SetFocus(bool on) override;

  bool highlighted = false;

 protected:
  bool Hit(int px, int py) const { return visible && HitsPicture(px, py); }
};

// A one-line text field with a caret and horizontal scrolling.
class OClipEdit : public OClipButton {
 public:
  OClipEdit();

  bool Load(const char* filePath) override;
  void CopyFrom(const OClip* source) override;
  void Animate(int elapsedMs) override;
  bool OnMouseMove(int x, int y, bool leftDown) override;
  bool OnLButtonDown(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  void OnChar(int ch, int modifiers) override;
  void SetFocus(bool on) override;

  void Init();
  void RedrawText();
  void PlaceCaret();
  int TextWidthToCursor();
  // Shows a text the user may keep or type over: it shows from its first character with the caret
  // before it, as focusing leaves it, and the first character typed before any editing key
  // (Backspace, Delete, Home, End, the arrows) or click replaces it whole. Call it after focusing
  // the field.
  void ProposeText(const std::string& proposed);

  // The caret blink timer that every edit field adds its time to.
  static int blinkTime;

  std::string text;
  int cursor = 0;
  int maxLength = 255;
  int textX = 0;
  int textY = 0;
  int boxWidth = 1;
  int boxHeight = 1;
  TextStyle style;
  std::unique_ptr<OBitmap> textLayer;
  std::unique_ptr<OBitmap> caret;
  bool caretShown = false;
  int firstVisible = 0;
  // The text is a proposal that the next typed character replaces (see ProposeText).
  bool replaceOnType = false;

 private:
  int TextLength() const { return static_cast<int>(text.size()); }
  // The smallest first visible character that shows the cursor, less one when above 0.
  void ScrollToCursor();
  void AfterLoad();
};

// A check box of two looks (unchecked, checked) or six (plus pressed and hover of each).
class OClipCheckBox : public OClipControl {
 public:
  OClipCheckBox();

  bool OnMouseMove(int x, int y, bool leftDown) override;
  bool OnLButtonDown(int x, int y) override;
  bool OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;

  void Check();
  void Uncheck();

  bool checked = false;
  std::unique_ptr<OBitmap> extraLayer;

 private:
  bool HasSixLooks() const { return sequenceCount >= 6; }
  int CheckedLook() const { return checked ? 1 : 0; }
};
