// Clips: sprites of frames or sequences with position, path, life and per-frame actions; the clip file
// loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Bitmap.h"

// A way-point: the target (x, y), its depth z (carried to the notifications only) and the speed
// in pixels per tick frame.
struct PointSpeed {
  double x = 0;
  double y = 0;
  double z = 0;
  double speed = 0;
};

// What a frame does when its time is up (stored in the frame's `action`).
enum class FrameAction : int {
  Next = 0,         // the next frame, wrapping to 0, unless stopped or fewer than 2 frames
  Stop = 1,         // set `stopped`
  Die = 2,          // life 0 and OnDie, both on the parent when there is one
  GoTo = 3,         // unless stopped: frame p1 (of the parent's sequence p2 when p2 is not -1)
  GoToAndStop = 4,  // frame p1 (of the parent's sequence p2 when p2 is not 1000), then stopped
  Event = 5,        // OnFrameEvent(p1, p2) (on the parent when there is one), then as Next
};

// What one motion step along a clip's path ended with.
enum class PathEvent { None, Waypoint, PathDone };

class OClip {
 public:
  OClip() : OClip(static_cast<DibSection*>(nullptr)) {}
  explicit OClip(std::nullptr_t) : OClip(static_cast<DibSection*>(nullptr)) {}
  explicit OClip(DibSection* sharedSection);
  explicit OClip(const OClip* source);
  OClip(const OClip&) = delete;
  OClip& operator=(const OClip&) = delete;

  virtual ~OClip();
  virtual bool Load(const char* filePath);
  virtual void CopyFrom(const OClip* source);
  virtual void OnWaypointReached(PointSpeed point);
  virtual void OnPathDone(PointSpeed point);
  virtual void OnFrameEvent(int p1, int p2);
  virtual void OnDie();
  virtual void Animate(int elapsedMs);
  virtual void OnFrameChanged();
  // True when Animate does only what OClip's does (the frame clock, life and bounds), so that the
  // screen may let the clip rest while none of that has anything to do.
  virtual bool AnimatesFramesOnly() const;

  void Reset();
  void Clear();
  OClip* AddChild();
  void AddFrame(OBitmap* frame);
  void SetFrameAction(int frameAction, int p1, int p2, int frame, int sequence);
  void SetFrame(int frame, int sequence);
  void SetColorKey(int color);
  void SetTransparency(int level);
  void AddWaypoint(double px, double py, double pz, double speed, bool clearFirst);
  OClip* MakeScaled(int from, int to, int step);

  // The loader behind Load, for clip files already in memory. On failure `reason` (when given)
  // says in one line why; the clip then keeps what was complete.
  bool LoadFromMemory(const std::uint8_t* bytes, std::size_t size, std::string* reason = nullptr);

  // For a picture hidden for long (a screen's background of another kind): lets go of the pixels
  // of the section its Load made, when nothing but its own frames (no copy, no sequence) uses it;
  // the frames keep their sizes and draw as nothing. False, changing nothing, otherwise.
  bool DropPixels();
  // Loads the clip file again from memory, keeping where the clip stands, its depth, whether it
  // shows and the record of what was last drawn; false as LoadFromMemory.
  bool ReloadFromMemory(const std::uint8_t* bytes, std::size_t size);
  // Whether every frame of the clip has its pixels.
  bool HasPixels() const;

  // One motion step of `tickFrames` tick frames as the screen applies it: along the path when it
  // has way-points, else by the velocity. A way-point reached is taken off the path and handed
  // out in `reached`; the caller then makes the notifications (and, after the last way-point,
  // sets vx and vy to 0).
  PathEvent Move(double tickFrames, PointSpeed* reached);

  // The fields every tick reads of every clip (the depth sort, the motion step, a resting clip's
  // check) come first, so that a clip standing still costs one cache line a tick.
  double x = 0;
  double y = 0;
  double z = 0;
  double vx = 0;
  double vy = 0;
  double vz = 0;
  int life = -1;
  bool visible = true;
  bool drawnVisible = false;
  bool stopped = false;
  // Set by the screen while the clip rests (see OEngine::Tick): still, its frame clock with nothing
  // to do, and either hidden and not drawn or drawn as it stands. The clip's own changes (a frame
  // or transparency set, a way-point added) clear it; on every tick the screen checks the fields
  // above and, for a shown clip, the place it rests at.
  std::uint8_t resting = 0;
  double restX = 0;  // where a shown clip began to rest
  double restY = 0;
  // The size and the drawn place, which every dirty redraw reads of every shown clip.
  int width = 0;
  int height = 0;
  int drawnX = 0;
  int drawnY = 0;
  int transparency = -1;
  int currentFrame = 0;
  int frameCount = 0;
  int currentSequence = 0;
  int sequenceCount = 0;
  bool moving = true;
  int tag = 0;
  std::vector<OBitmap*> frames;
  std::vector<OClip*> sequences;
  OClip* parentClip = nullptr;
  std::vector<OBitmap*> layers;
  bool forceRedraw = false;
  bool bounded = false;
  int boundLeft = -1;
  int boundRight = -1;
  int boundTop = -1;
  int boundBottom = -1;
  int frameDelay = 100;
  int drawnWidth = 0;
  int drawnHeight = 0;
  int drawnTransparency = 0;
  int drawnFrameId = 0;
  int frameTime = 0;
  // The way-points ahead, the next first: a vector, which costs nothing while empty (a clip standing
  // still, as nearly all do), where a deque allocates its first block with it.
  std::vector<PointSpeed> path;
  DibSection* section = nullptr;

 private:
  void SetLayer0(OBitmap* picture);
  void RunFrameAction(const OBitmap* frame);
  void StepToNextFrame();
  void HoldSection(DibSection* made);
  void ReleaseHeldSection();
  // The clip (or, for a sequence, its parent: the clip a screen holds) is to be walked again.
  void Wake();
  // Whether the clip, each of its frames and each of its sequences has the transparency level.
  bool HoldsTransparency(int level) const;

  // The section this clip's Load made: the clip counts as one of its users until it loads
  // again or goes, so the section outlives neither the clip nor any picture placed in it.
  DibSection* heldSection_ = nullptr;
};
