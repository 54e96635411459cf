// OEngine: a screen of clips and controls with its back buffer, redraws, input routing and the screen stack.
#pragma once

#include <memory>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"

class OWindow;
class OClipControl;
class OClipButton;

// How a screen redraws after each tick: 1 full redraw, 3 dirty rectangles, anything else nothing.
enum RedrawMode : int { kRedrawNone = 0, kRedrawFull = 1, kRedrawDirty = 3 };

class OEngine {
 public:
  OEngine(OWindow* window, int x, int y, int w, int h);
  OEngine(const OEngine&) = delete;
  OEngine& operator=(const OEngine&) = delete;

  virtual ~OEngine();
  virtual void RemoveAll(bool deleteClips);
  virtual void RemoveClip(OClip* clip, bool deleteIt);
  virtual void RemoveControl(OClipControl* control, bool deleteIt);
  virtual void RemoveDead(bool deleteThem);
  virtual void AddClip(OClip* clip);
  virtual void AddControl(OClipControl* control);
  virtual void Tick(int elapsedMs);
  virtual OClipControl* OnMouseMove(int x, int y);
  virtual int OnRButtonDown(int x, int y);
  virtual int OnRButtonUp(int x, int y);
  virtual OClipControl* OnLButtonDown(int x, int y);
  virtual OClipControl* OnLButtonUp(int x, int y);
  virtual int OnLButtonDblClk(int x, int y);
  virtual int OnKeyDown(int key, int modifiers);
  virtual int OnKeyUp(int key, int modifiers);
  virtual void OnClick(OClipButton* button);
  virtual void OnChar(int ch, int modifiers);
  virtual void OnChildClosed(OEngine* child, int result);
  virtual void OnClipFinished(OClip* clip);
  virtual void OnClipWaypoint(OClip* clip, PointSpeed point);
  virtual void OnClipPathDone(OClip* clip, PointSpeed point);
  virtual void Show(OEngine** currentHolder);
  virtual void Close(int result);
  // Nothing on the screen is awake: another tick would change nothing until a message comes (the
  // window then waits for one without a deadline). A screen knows this only of what it ticks
  // itself, so the screen's own answer is false; screens that can tell use ClipsAtRest.
  virtual bool AtRest() { return false; }
  // The window rested while this screen was at rest and current: its ticks stood still for
  // restedMs (OWindow::OnWoken).
  virtual void OnWoken(int /*restedMs*/) {}

  void SetViewport(int x, int y, int w, int h);
  void RedrawAll();
  void RedrawDirty();
  void SortByDepth();
  void SetClipVisible(OClip* clip, bool v);
  void RedrawParents();
  void InvalidateClip(OClip* clip);

  // Forgets every control's press, so that no release clicks a button.
  void ReleasePresses();
  // Every clip rests (stands still with nothing for its frame clock to do, drawn as it stands) and
  // the screen redraws dirty rectangles with none waiting.
  bool ClipsAtRest() const;
  // Wakes every resting clip: each is stepped and animated again on the next tick.
  void WakeClips();
  // True when the clip is in this screen's list.
  bool ContainsClip(const OClip* clip) const;
  // The frame id the dirty redraw compares: the frame, or sequence x 1000 + its frame.
  static int FrameId(const OClip* clip);

  OWindow* window = nullptr;
  std::vector<RECT> dirtyRects;
  std::vector<OClip*> clips;
  std::vector<OClipControl*> controls;
  int redrawMode = kRedrawFull;
  int backgroundColor = 0;
  int width = 0;
  int height = 0;
  int originX = 0;
  int originY = 0;
  bool present = true;
  bool leftButtonDown = false;
  std::unique_ptr<OBitmap> backBuffer;
  OEngine* parent = nullptr;
  bool skipRedraw = false;
  OEngine** holder = nullptr;

 private:
  void CollectDirtyRects(OClip* clip);
  // Adds the rectangle to the dirty ones: merged with one it meets where their bounds repaint
  // little that neither needs, else only its parts outside that one.
  void MergeDirtyRect(RECT r);
  // The same for a rectangle inside the back buffer that stands for `needed` pixels to repaint
  // (-1: all of it).
  void AddDirtyRect(RECT r, std::int64_t needed);
  RECT ClipToBuffer(RECT r) const;
  void DrawClipInRect(const OClip* clip, const RECT& r);
  void MakeBackBuffer();

  std::vector<const OClip*> drawnInBounds_;  // RedrawDirty's list, kept for its storage
  std::vector<std::int64_t> dirtyNeeded_;    // of each dirty rectangle, the pixels it stands for
};

namespace tilebox {

// Takes the clip off the screen (through RemoveClip) and deletes it; a clip the screen refused
// or never held is deleted all the same.
void DiscardClip(OEngine* screen, OClip* clip);
// The same for a control, through RemoveControl.
void DiscardControl(OEngine* screen, OClipControl* control);

}  // namespace tilebox
