// OEngine: clip list, motion and animation per tick, full and dirty-rectangle redraws, input and the screen stack.
#include "engine/Engine.h"

#include <algorithm>
#include <cstring>

#include "engine/Controls.h"
#include "engine/Window.h"

namespace {

constexpr int kMaxTickFrames = 5;
constexpr int kPasteLimit = 100;  // characters of the clipboard typed by a paste
constexpr double kCoordinateLimit = 1e9;

// Truncation toward zero, kept inside the int range for clips that flew far away.
int Trunc(double v) { return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)); }

bool Overlaps(const RECT& a, const RECT& b) {
  return a.top < b.bottom && b.left < a.right && b.top < a.bottom && a.left < b.right;
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

std::int64_t Area(const RECT& r) {
  return IsEmpty(r) ? 0 : std::int64_t{r.right - r.left} * (r.bottom - r.top);
}

// Pixels that merging overlapping dirty rectangles into their bounds may repaint beyond what they
// stand for: about what a rectangle of its own costs to draw and present.
constexpr std::int64_t kMergeWaste = 512;

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both.
RECT Bounds(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

const OBitmap* Layer0(const OClip* clip) { return clip->layers.empty() ? nullptr : clip->layers[0]; }

bool HasPicture(const OBitmap* b) { return b != nullptr && b->HasPixels(); }

// The rectangle of layer 0 as the redraw records it: int(x) + offset, the picture's size.
RECT RecordRect(const OClip* clip) {
  const OBitmap* l0 = Layer0(clip);
  const int left = Trunc(clip->x) + (l0 ? l0->offsetX : 0);
  const int top = Trunc(clip->y) + (l0 ? l0->offsetY : 0);
  const int w = HasPicture(l0) ? l0->Width() : 0;
  const int h = HasPicture(l0) ? l0->Height() : 0;
  return RECT{left, top, left + w, top + h};
}

// Notes what the clip looks like now in its redraw record.
void Record(OClip* clip, const RECT& n, int frameId) {
  clip->drawnX = n.left;
  clip->drawnY = n.top;
  clip->drawnWidth = n.right - n.left;
  clip->drawnHeight = n.bottom - n.top;
  clip->drawnVisible = clip->visible;
  clip->drawnTransparency = clip->transparency;
  clip->drawnFrameId = frameId;
}

// How a clip rests (OClip::resting): not at all, while nothing changes it, or as long as it is
// also stopped (its frame clock would step it otherwise).
enum RestKind : std::uint8_t { kAwake = 0, kRestsStill = 1, kRestsWhileStopped = 2 };

// What the frame action due on `clock` (the clip, or the sequence its parent shows) would do when
// its time comes, with `stopped` the clip's stop (a sequence takes its parent's): kAwake when it
// would change something, else how the clip may rest.
RestKind FrameClockRest(const OClip* clock, bool stopped) {
  if (clock->frames.empty()) return clock->sequences.empty() ? kRestsStill : kAwake;
  if (clock->life >= 0 || clock->bounded) return kAwake;
  const std::size_t shown = clock->currentFrame >= 0 && static_cast<std::size_t>(clock->currentFrame) < clock->frames.size()
                                ? static_cast<std::size_t>(clock->currentFrame)
                                : 0;
  switch (static_cast<FrameAction>(clock->frames[shown]->action)) {
    case FrameAction::Next:
      if (clock->frameCount < 2) return kRestsStill;
      return stopped ? kRestsWhileStopped : kAwake;
    case FrameAction::Stop:
    case FrameAction::GoTo:
      return stopped ? kRestsWhileStopped : kAwake;
    default:
      return kAwake;
  }
}

// Whether the clip's motion and animation have nothing to do, and how it may rest: it stands still
// without a path, lives for ever, has no bounds and an Animate of OClip's own whose frame action
// would change nothing. Only its frame clock then stands (the time towards its next frame):
// setting a frame, which starts that time anew, wakes the clip. Whether what is drawn is current
// is the caller's to tell.
RestKind RestOf(const OClip* clip) {
  if (clip->vx != 0 || clip->vy != 0 || clip->vz != 0 || clip->life >= 0 || clip->bounded ||
      clip->parentClip != nullptr || clip->forceRedraw || !clip->path.empty() || !clip->AnimatesFramesOnly()) {
    return kAwake;
  }
  if (!clip->frames.empty()) return FrameClockRest(clip, clip->stopped);
  const auto s = static_cast<std::size_t>(clip->currentSequence);
  if (clip->currentSequence < 0 || s >= clip->sequences.size()) return kRestsStill;
  return FrameClockRest(clip->sequences[s], clip->stopped);
}

// A resting clip's motion step and animation still have nothing to do (the clip's first cache
// line only is read).
bool StillInWalk(const OClip* clip) {
  return clip->vx == 0 && clip->vy == 0 && clip->vz == 0 && clip->life < 0 &&
         (clip->resting != kRestsWhileStopped || clip->stopped);
}

// A resting clip's record still says what it shows: hidden and not drawn, or drawn where it stands.
bool RecordStillCurrent(const OClip* clip) {
  if (!clip->visible) return !clip->drawnVisible;
  return clip->drawnVisible && clip->x == clip->restX && clip->y == clip->restY;
}

bool IsPasteKey(int key, int modifiers) {
  return (key == 86 && (modifiers & kModCtrl) != 0) || (key == 45 && (modifiers & kModShift) != 0) ||
         (key == 96 && (modifiers & kModShift) != 0);
}

// Whether the clip paints every pixel of the rectangle with its own, hiding what lies under it: one
// opaque layer whose picture and drawn box take in the whole rectangle (DrawClipInRect draws their
// common part).
bool CoversOpaquely(const OClip* clip, const RECT& r) {
  const OBitmap* l0 = Layer0(clip);
  if (clip->layers.size() != 1 || !HasPicture(l0) || !l0->DrawsOpaque()) return false;
  const int px = Trunc(l0->offsetX + clip->x);
  const int py = Trunc(l0->offsetY + clip->y);
  const auto inside = [&r](const RECT& outer) {
    return outer.left <= r.left && outer.top <= r.top && r.right <= outer.right && r.bottom <= outer.bottom;
  };
  return inside(RECT{px, py, px + l0->Width(), py + l0->Height()}) &&
         inside(RECT{clip->drawnX, clip->drawnY, clip->drawnX + clip->width, clip->drawnY + clip->height});
}

}  // namespace

OEngine::OEngine(OWindow* ownerWindow, int x, int y, int w, int h) : window(ownerWindow) {
  SetViewport(x, y, w, h);
}

OEngine::~OEngine() {
  backBuffer.reset();
  OEngine::RemoveAll(true);
}

void OEngine::RemoveAll(bool deleteClips) {
  controls.clear();
  if (deleteClips) {
    for (OClip* clip : clips) delete clip;
  }
  clips.clear();
}

void OEngine::RemoveClip(OClip* clip, bool deleteIt) {
  auto it = std::find(clips.begin(), clips.end(), clip);
  if (it == clips.end()) return;
  InvalidateClip(clip);
  clips.erase(it);
  if (deleteIt) delete clip;
}

void OEngine::RemoveControl(OClipControl* control, bool deleteIt) {
  // The control may be deleted by RemoveClip: only its address is compared afterwards.
  const void* address = control;
  RemoveClip(control, deleteIt);
  auto it = std::find_if(controls.begin(), controls.end(),
                         [address](const OClipControl* c) { return static_cast<const void*>(c) == address; });
  if (it != controls.end()) controls.erase(it);
}

void OEngine::RemoveDead(bool deleteThem) {
  std::vector<OClip*> kept;
  kept.reserve(clips.size());
  for (OClip* clip : clips) {
    if (clip->life != 0) {
      kept.push_back(clip);
      continue;
    }
    clip->life = -1;
    InvalidateClip(clip);
    if (deleteThem) delete clip;
  }
  clips.swap(kept);
}

void OEngine::AddClip(OClip* clip) {
  if (clip == nullptr || (clip->frames.empty() && clip->sequences.empty())) return;
  clip->drawnVisible = false;
  clips.push_back(clip);
}

void OEngine::AddControl(OClipControl* control) {
  if (control == nullptr || (control->frames.empty() && control->sequences.empty())) return;
  control->drawnVisible = false;
  clips.push_back(control);
  controls.push_back(control);
}

void OEngine::Tick(int elapsedMs) {
  int period = window ? window->GetTickPeriod() : 100;
  if (period <= 0) period = 1;
  const double frames = std::min(elapsedMs / period, kMaxTickFrames);

  for (std::size_t i = 0; i < clips.size();) {
    OClip* clip = clips[i];
    if (clip->resting != kAwake) {
      if (StillInWalk(clip)) {
        ++i;
        continue;
      }
      clip->resting = kAwake;
    }
    if (clip->moving) {
      PointSpeed reached;
      switch (clip->Move(frames, &reached)) {
        case PathEvent::None:
          break;
        case PathEvent::Waypoint:
          clip->OnWaypointReached(reached);
          OnClipWaypoint(clip, reached);
          break;
        case PathEvent::PathDone:
          clip->OnPathDone(reached);
          OnClipPathDone(clip, reached);
          clip->vx = 0;
          clip->vy = 0;
          break;
      }
    }
    clip->Animate(elapsedMs);
    if (clip->life == 0) {
      OnClipFinished(clip);
      clip->OnDie();
      RemoveClip(clip, true);
      // The next clip takes the same index, unless an override kept this one in place.
      if (i < clips.size() && clips[i] == clip) ++i;
    } else {
      // A hidden clip begins to rest here; a shown one when its record is found current.
      if (!clip->visible && !clip->drawnVisible) clip->resting = RestOf(clip);
      ++i;
    }
  }

  if (skipRedraw) {
    skipRedraw = false;
    return;
  }
  if (redrawMode == kRedrawFull) {
    RedrawAll();
  } else if (redrawMode == kRedrawDirty) {
    RedrawDirty();
  }
}

OClipControl* OEngine::OnMouseMove(int x, int y) {
  OClipControl* result = nullptr;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    OClipControl* control = controls[i];
    if (control->visible && control->OnMouseMove(x - originX, y - originY, leftButtonDown)) result = control;
  }
  return result;
}

int OEngine::OnRButtonDown(int, int) { return 0; }
int OEngine::OnRButtonUp(int, int) { return 0; }

OClipControl* OEngine::OnLButtonDown(int x, int y) {
  leftButtonDown = true;
  // A press belongs to the control it goes down on: one left from an earlier press whose release
  // never came here (or came elsewhere) must not make this release a click.
  ReleasePresses();
  OClipControl* result = nullptr;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    OClipControl* control = controls[i];
    if (control->visible && control->OnLButtonDown(x - originX, y - originY)) result = control;
  }
  return result;
}

OClipControl* OEngine::OnLButtonUp(int x, int y) {
  leftButtonDown = false;
  OClipControl* result = nullptr;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    OClipControl* control = controls[i];
    if (control->visible && control->OnLButtonUp(x - originX, y - originY)) {
      result = control;
      if (control->pressed) {
        // Only buttons ever set `pressed`. The press is used up before the click: OnClick may
        // delete the button, and a later press elsewhere must not click it again.
        control->pressed = false;
        if (auto* button = dynamic_cast<OClipButton*>(control)) {
          OnClick(button);
          return control;
        }
      }
    }
    control->pressed = false;
  }
  return result;
}

int OEngine::OnLButtonDblClk(int, int) { return 0; }

int OEngine::OnKeyDown(int key, int modifiers) {
  if (key == 9) {
    for (std::size_t i = 0; i < controls.size();) {
      if (!controls[i]->focused) {
        ++i;
        continue;
      }
      controls[i]->SetFocus(false);
      controls[(i + 1) % controls.size()]->SetFocus(true);
      i += 2;
    }
    return 0;
  }
  if (IsPasteKey(key, modifiers)) {
    char buffer[kPasteLimit + 1] = {};
    if (window) window->GetClipboardText(buffer, kPasteLimit);
    const std::size_t length = strnlen(buffer, kPasteLimit);
    for (std::size_t c = 0; c < length; ++c) {
      for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->focused) controls[i]->OnChar(static_cast<unsigned char>(buffer[c]), 0);
      }
    }
    return 0;
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->focused) controls[i]->OnKeyDown(key, modifiers);
  }
  return 0;
}

int OEngine::OnKeyUp(int, int) { return 0; }
void OEngine::OnClick(OClipButton*) {}

void OEngine::OnChar(int ch, int modifiers) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->focused) controls[i]->OnChar(ch & 0xFF, modifiers);
  }
}

void OEngine::OnChildClosed(OEngine*, int) {}
void OEngine::OnClipFinished(OClip*) {}
void OEngine::OnClipWaypoint(OClip*, PointSpeed) {}
void OEngine::OnClipPathDone(OClip*, PointSpeed) {}

void OEngine::MakeBackBuffer() { backBuffer = std::make_unique<OBitmap>(width, height); }

void OEngine::Show(OEngine** currentHolder) {
  MakeBackBuffer();
  if (currentHolder == nullptr) return;
  holder = currentHolder;
  parent = *currentHolder;
  *currentHolder = this;
  if (parent) parent->skipRedraw = true;
  SortByDepth();
  RedrawAll();
  int cx = 0, cy = 0;
  if (window) window->GetCursorPos(cx, cy);
  OnMouseMove(cx, cy);
}

void OEngine::Close(int result) {
  backBuffer.reset();
  if (parent == nullptr || holder == nullptr) return;
  *holder = parent;
  parent->RedrawAll();
  int cx = 0, cy = 0;
  if (window) window->GetCursorPos(cx, cy);
  parent->OnMouseMove(cx, cy);
  parent->OnChildClosed(this, result);
  parent = nullptr;
  holder = nullptr;
  skipRedraw = true;
}

void OEngine::SetViewport(int x, int y, int w, int h) {
  originX = x;
  originY = y;
  width = w;
  height = h;
  if (backBuffer) MakeBackBuffer();
}

void OEngine::RedrawAll() {
  if (!backBuffer) return;
  backBuffer->fillColor = backgroundColor;
  backBuffer->Fill(nullptr);
  for (OClip* clip : clips) {
    // The whole record, so that a dirty redraw after this one starts from what is on screen.
    Record(clip, RecordRect(clip), FrameId(clip));
    if (!clip->visible) continue;
    for (const OBitmap* layer : clip->layers) {
      if (HasPicture(layer)) backBuffer->Draw(layer, Trunc(layer->offsetX + clip->x), Trunc(layer->offsetY + clip->y));
    }
  }
  if (present && window) window->DrawBitmap(backBuffer.get(), originX, originY);
}

int OEngine::FrameId(const OClip* clip) {
  if (clip->sequences.empty()) return clip->currentFrame;
  const auto s = static_cast<std::size_t>(clip->currentSequence);
  const int frame = s < clip->sequences.size() ? clip->sequences[s]->currentFrame : 0;
  return clip->currentSequence * 1000 + frame;
}

RECT OEngine::ClipToBuffer(RECT r) const { return Intersection(r, RECT{0, 0, width, height}); }

void OEngine::MergeDirtyRect(RECT r) { AddDirtyRect(ClipToBuffer(r), -1); }

void OEngine::AddDirtyRect(RECT r, std::int64_t needed) {
  if (IsEmpty(r)) return;
  if (needed < 0) needed = Area(r);
  // Rectangles put in the list elsewhere (InvalidateClip) are needed whole.
  for (std::size_t i = dirtyNeeded_.size(); i < dirtyRects.size(); ++i) dirtyNeeded_.push_back(Area(dirtyRects[i]));
  dirtyNeeded_.resize(dirtyRects.size());
  for (std::size_t i = 0; i < dirtyRects.size(); ++i) {
    const RECT e = dirtyRects[i];
    if (!Overlaps(r, e)) continue;
    const RECT both = Bounds(r, e);
    const std::int64_t bothNeeded = needed + dirtyNeeded_[i] - Area(Intersection(r, e));
    if (Area(both) - bothNeeded <= kMergeWaste) {
      // The bounds repaint little that neither needs: one rectangle serves (and may meet others).
      dirtyRects.erase(dirtyRects.begin() + static_cast<std::ptrdiff_t>(i));
      dirtyNeeded_.erase(dirtyNeeded_.begin() + static_cast<std::ptrdiff_t>(i));
      AddDirtyRect(both, bothNeeded);
      return;
    }
    // Bounds that would repaint much that neither needs (a moving picture meeting a line of text):
    // only the parts of r outside e are added, the bands above and below it and the parts beside it.
    const RECT pieces[] = {{r.left, r.top, r.right, e.top},
                           {r.left, e.bottom, r.right, r.bottom},
                           {r.left, std::max(r.top, e.top), e.left, std::min(r.bottom, e.bottom)},
                           {e.right, std::max(r.top, e.top), r.right, std::min(r.bottom, e.bottom)}};
    for (const RECT& piece : pieces) {
      const RECT part = Intersection(piece, r);
      if (!IsEmpty(part)) AddDirtyRect(part, std::min(needed, Area(part)));
    }
    return;
  }
  dirtyRects.push_back(r);
  dirtyNeeded_.push_back(needed);
}

void OEngine::CollectDirtyRects(OClip* clip) {
  // (A resting clip whose record is current is passed over by RedrawDirty.) A clip hidden now and
  // when last drawn paints nothing and repaints nothing; its record is brought up to date when it
  // shows again (its visibility then differs from the record's).
  clip->resting = kAwake;
  if (!clip->visible && !clip->drawnVisible) return;
  const RECT n = RecordRect(clip);
  const RECT d{clip->drawnX, clip->drawnY, clip->drawnX + clip->drawnWidth, clip->drawnY + clip->drawnHeight};
  const int frameId = FrameId(clip);
  const bool changed = n.left != d.left || n.top != d.top || n.right != d.right || n.bottom != d.bottom ||
                       frameId != clip->drawnFrameId || clip->visible != clip->drawnVisible || clip->forceRedraw ||
                       clip->transparency != clip->drawnTransparency;
  // A clip that is hidden now paints nothing at its new place: only the place it was last seen
  // needs repainting. A hidden clip that moves or trembles (a label waiting to be shown) thus
  // costs no redraw and no present.
  if (!changed) {  // the record already says all this
    if (clip->visible) {
      clip->resting = RestOf(clip);
      clip->restX = clip->x;
      clip->restY = clip->y;
    }
    return;
  }
  if (clip->drawnVisible) MergeDirtyRect(d);
  if (clip->visible) MergeDirtyRect(n);
  Record(clip, n, frameId);
}

void OEngine::DrawClipInRect(const OClip* clip, const RECT& r) {
  const RECT box{clip->drawnX, clip->drawnY, clip->drawnX + clip->width, clip->drawnY + clip->height};
  if (!Overlaps(box, r)) return;
  const RECT inside = Intersection(box, r);
  const OBitmap* l0 = Layer0(clip);
  if (!HasPicture(l0)) return;
  const int px = Trunc(l0->offsetX + clip->x);
  const int py = Trunc(l0->offsetY + clip->y);
  const RECT picture{px, py, px + l0->Width(), py + l0->Height()};
  if (!Overlaps(picture, inside)) return;
  if (clip->layers.size() < 2) {
    const RECT part = Intersection(picture, inside);
    const RECT source{part.left - px, part.top - py, part.right - px, part.bottom - py};
    backBuffer->Draw(l0, px, py, &source);
    return;
  }
  // Every layer is drawn, each cut to the rectangle being repainted so that nothing spills over
  // rectangles already finished in this pass.
  for (const OBitmap* layer : clip->layers) {
    if (!HasPicture(layer)) continue;
    const int lx = Trunc(layer->offsetX + clip->x);
    const int ly = Trunc(layer->offsetY + clip->y);
    const RECT source{r.left - lx, r.top - ly, r.right - lx, r.bottom - ly};
    backBuffer->Draw(layer, lx, ly, &source);
  }
}

void OEngine::RedrawDirty() {
  if (!backBuffer) return;
  for (OClip* clip : clips) {
    if (clip->resting == kAwake || !RecordStillCurrent(clip)) CollectDirtyRects(clip);
  }
  if (dirtyRects.empty()) return;
  // The shown clips that meet the rectangles' bounds, in drawing order: each rectangle looks at
  // these only (DrawClipInRect passes over the others all the same).
  RECT bounds = dirtyRects.front();
  for (const RECT& r : dirtyRects) bounds = Bounds(bounds, r);
  drawnInBounds_.clear();
  for (const OClip* clip : clips) {
    const RECT box{clip->drawnX, clip->drawnY, clip->drawnX + clip->width, clip->drawnY + clip->height};
    if (clip->visible && Overlaps(box, bounds)) drawnInBounds_.push_back(clip);
  }
  backBuffer->fillColor = backgroundColor;
  for (const RECT& r : dirtyRects) {
    // The topmost clip that covers the rectangle with its own pixels (a backdrop) hides the fill
    // and the clips under it: the drawing starts there.
    std::size_t first = drawnInBounds_.size();
    while (first > 0 && !CoversOpaquely(drawnInBounds_[first - 1], r)) --first;
    if (first == 0) {
      backBuffer->Fill(&r);
    } else {
      --first;
    }
    for (std::size_t i = first; i < drawnInBounds_.size(); ++i) DrawClipInRect(drawnInBounds_[i], r);
  }
  if (present && window) {
    for (const RECT& r : dirtyRects) window->DrawBitmap(backBuffer.get(), originX, originY, &r);
  }
  dirtyRects.clear();
  dirtyNeeded_.clear();
}

void OEngine::SortByDepth() {
  const auto deeperFirst = [](const OClip* a, const OClip* b) { return a->z > b->z; };
  // The shell sorts on every tick: a list already in order is left as a stable sort would leave
  // it, without the sort's pass and its buffer.
  if (std::is_sorted(clips.begin(), clips.end(), deeperFirst)) return;
  std::stable_sort(clips.begin(), clips.end(), deeperFirst);
}

void OEngine::SetClipVisible(OClip* clip, bool v) {
  if (clip) clip->visible = v;
}

void OEngine::RedrawParents() {
  std::vector<OEngine*> below;
  for (OEngine* s = parent; s != nullptr && s != this; s = s->parent) below.push_back(s);
  for (auto it = below.rbegin(); it != below.rend(); ++it) (*it)->RedrawAll();
}

void OEngine::InvalidateClip(OClip* clip) {
  const int ix = Trunc(clip->x);
  const int iy = Trunc(clip->y);
  // The record of a clip not drawn is left as it was when it went out of sight: where it stands
  // now serves for it.
  const RECT drawn = clip->drawnVisible ? RECT{clip->drawnX, clip->drawnY, 0, 0} : RecordRect(clip);
  const RECT r = ClipToBuffer(RECT{std::min(drawn.left, ix), std::min(drawn.top, iy),
                                   std::max(drawn.left, ix) + clip->width, std::max(drawn.top, iy) + clip->height});
  if (!IsEmpty(r)) dirtyRects.push_back(r);
}

void OEngine::ReleasePresses() {
  for (OClipControl* control : controls) control->pressed = false;
}

bool OEngine::ClipsAtRest() const {
  if (redrawMode != kRedrawDirty || !dirtyRects.empty()) return false;
  return std::all_of(clips.begin(), clips.end(), [](const OClip* clip) { return clip->resting != kAwake; });
}

void OEngine::WakeClips() {
  for (OClip* clip : clips) clip->resting = kAwake;
}

bool OEngine::ContainsClip(const OClip* clip) const {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

namespace tilebox {

void DiscardClip(OEngine* screen, OClip* clip) {
  if (screen && screen->ContainsClip(clip)) {
    screen->RemoveClip(clip, true);
  } else {
    delete clip;
  }
}

void DiscardControl(OEngine* screen, OClipControl* control) {
  if (screen && screen->ContainsClip(control)) {
    screen->RemoveControl(control, true);
  } else {
    delete control;
  }
}

}  // namespace tilebox
