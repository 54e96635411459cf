// ATextBox: a scrollable mark-up text box built of clips registered in its owning screen.
#pragma once

#include <string>

#include "engine/Bitmap.h"

class AScrollText;
class OClip;
class OClipButton;
class OClipControl;
class OEngine;

class ATextBox {
 public:
  ATextBox(OEngine* owner, int x, int y, int z, int width, const OClip* upTemplate, const OClip* downTemplate,
           const OClip* thumbTemplate, const OClip* trackTemplate, const OClip* frameTemplate,
           const std::string& text, const TextStyle* style, int alignment, bool shadowOn, int shadowColor,
           int marginTop, int marginLeft, int marginBottom, int marginRight, bool buttonsOutside);
  ATextBox(const ATextBox&) = delete;
  ATextBox& operator=(const ATextBox&) = delete;

  virtual void OnTick();
  // OnTick would change nothing: the thumb is not dragged and no arrow is held (it then only puts
  // the thumb where the position says, where it stands already).
  bool AtRest() const { return !dragging && repeatDirection == 0; }
  virtual void OnKeyDown(int key);
  virtual void OnKeyUp(int key);
  virtual void OnPress(OClipControl* control);
  virtual void OnRelease(OClipControl* control);
  virtual void OnClick(OClipControl* control);
  virtual ~ATextBox();

  void SetText(const std::string& text, int alignment, const TextStyle* style, bool shadowOn, int shadowColor);
  void ScrollTo(int p);

  // The track's top, its free length and the scroll range, as the scroll bar uses them.
  int TrackTop() const;
  int TrackLength() const;
  int Range() const;
  // The part of the free length above the thumb (0 when the track has no free length).
  double ThumbFraction() const;

  OEngine* owner = nullptr;
  int x = 0;
  int y = 0;
  int z = 0;
  int width = 0;
  int height = 0;
  int marginTop = 0;
  int marginLeft = 0;
  int marginBottom = 0;
  int marginRight = 0;
  bool pixelScrolling = false;
  int step = 5;
  OClipButton* upButton = nullptr;
  OClipButton* downButton = nullptr;
  OClipButton* thumb = nullptr;
  OClip* frameClip = nullptr;
  OClip* track = nullptr;
  AScrollText* scrollText = nullptr;
  int position = 0;
  bool dragging = false;
  int repeatDirection = 0;

 private:
  // The cursor in the owner's coordinates.
  void Cursor(int& cx, int& cy) const;
  void PlaceThumb(int p, int range);
  void Page(int direction);
};
