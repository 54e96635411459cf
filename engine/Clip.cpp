// Clips: frames and sequences, the frame-action machine, path motion, copies, scaled copies and loading.
#include "engine/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "engine/ClipFile.h"
#include "platform/Files.h"

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Negative indices count as out of range, and an empty list has no index in range.
bool InRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

// Replaces the picture by its smoothed version drawn over it.
void Smooth(OBitmap* picture) {
  OBitmap smoothed;
  smoothed.MakeSmoothed(picture);
  picture->Draw(&smoothed, 0, 0);
}

}  // namespace

// The given section is only borrowed: heldSection_ stays null, so the destructor does not release
// it.
OClip::OClip(DibSection* sharedSection) : section(sharedSection) { Reset(); }

// The copy starts with no section of its own; its frames share the source's pixel records. Called
// from a constructor, CopyFrom is OClip's own version, not an override.
OClip::OClip(const OClip* source) : OClip(static_cast<DibSection*>(nullptr)) { CopyFrom(source); }

OClip::~OClip() {
  // Frames go first, while the clip's hold still counts as a user, so a held section cannot vanish
  // before ReleaseHeldSection has looked at it.
  Clear();
  ReleaseHeldSection();
}

// Sets fields only and frees nothing, so callers with frames or sequences run Clear first or their
// counts would read 0 over full lists. The way-points, tag and section pointers stay as they are,
// and a child loses its link to its parent.
void OClip::Reset() {
  width = height = 0;
  x = y = z = 0;
  vx = vy = vz = 0;
  transparency = -1;
  currentFrame = frameCount = currentSequence = sequenceCount = 0;
  visible = true;
  stopped = false;
  moving = true;
  parentClip = nullptr;
  layers.assign(1, nullptr);
  forceRedraw = false;
  life = -1;
  bounded = false;
  boundLeft = boundRight = boundTop = boundBottom = -1;
  frameDelay = 100;
  drawnX = drawnY = drawnWidth = drawnHeight = drawnTransparency = drawnFrameId = 0;
  drawnVisible = false;
  frameTime = 0;
  resting = 0;
}

void OClip::Wake() {
  resting = 0;
  if (parentClip != nullptr) parentClip->resting = 0;
}

// typeid gives the dynamic type, so a subclass answers false even when it leaves Animate alone,
// unless it overrides this method too.
bool OClip::AnimatesFramesOnly() const { return typeid(*this) == typeid(OClip); }

void OClip::Clear() {
  Wake();
  // The parent must not keep showing a frame that goes now.
  if (parentClip != nullptr && !parentClip->layers.empty() &&
      std::find(frames.begin(), frames.end(), parentClip->layers[0]) != frames.end()) {
    parentClip->layers[0] = nullptr;
  }
  // Each child's destructor runs its own Clear, which looks into this clip's layers to take its
  // frame out. That is why layers is emptied last.
  while (!sequences.empty()) {
    delete sequences.back();
    sequences.pop_back();
  }
  while (!frames.empty()) {
    delete frames.back();
    frames.pop_back();
  }
  layers.clear();
}

void OClip::SetLayer0(OBitmap* picture) {
  // Clear leaves no layers at all and Reset leaves one null entry, so both states have to work
  // here.
  if (layers.empty()) {
    layers.push_back(picture);
  } else {
    layers[0] = picture;
  }
}

OClip* OClip::AddChild() {
  // A clip holds either frames or sequences. Adding a child to a clip with frames throws the
  // frames away and puts the fields back to their defaults.
  if (!frames.empty()) {
    Clear();
    Reset();
  }
  auto* child = new OClip(section);
  child->parentClip = this;
  sequences.push_back(child);
  sequenceCount = static_cast<int>(sequences.size());
  return child;
}

void OClip::AddFrame(OBitmap* frame) {
  if (frame == nullptr) return;
  if (!sequences.empty()) {
    Clear();
    Reset();
  }
  Wake();
  // The clip owns the frame from here on; Clear deletes it.
  frames.push_back(frame);
  frameCount = static_cast<int>(frames.size());
  // The size grows to cover every frame: frames of 20x10 and 8x30 give 20x30.
  width = std::max(width, frame->Width());
  height = std::max(height, frame->Height());
  SetLayer0(frames[0]);
  if (parentClip != nullptr) {
    parentClip->width = std::max(parentClip->width, frame->Width());
    parentClip->height = std::max(parentClip->height, frame->Height());
    parentClip->SetLayer0(frames[0]);
  }
}

void OClip::SetFrameAction(int frameAction, int p1, int p2, int frame, int sequence) {
  Wake();
  if (!frames.empty()) {
    // An index out of range means the last frame: with 3 frames, both -1 and 7 change frame 2. For
    // sequences below, it means the first one.
    OBitmap* target = InRange(frame, frames.size()) ? frames[static_cast<std::size_t>(frame)] : frames.back();
    target->action = frameAction;
    target->actionParam1 = p1;
    target->actionParam2 = p2;
  } else if (!sequences.empty()) {
    OClip* target =
        InRange(sequence, sequences.size()) ? sequences[static_cast<std::size_t>(sequence)] : sequences[0];
    target->SetFrameAction(frameAction, p1, p2, frame, -1);
  }
}

void OClip::SetFrame(int frame, int sequence) {
  Wake();
  if (!frames.empty()) {
    frameTime = 0;
    // Falling back to 0 is what makes animations loop: with 3 frames, stepping on from frame 2
    // asks for 3 and gets 0.
    currentFrame = InRange(frame, frames.size()) ? frame : 0;
    OnFrameChanged();
    // Read after the hook, so an OnFrameChanged that alters currentFrame decides what is shown; it
    // must leave the index in range.
    OBitmap* shown = frames[static_cast<std::size_t>(currentFrame)];
    SetLayer0(shown);
    if (parentClip != nullptr) {
      parentClip->SetLayer0(shown);
      parentClip->OnFrameChanged();
    }
  } else if (!sequences.empty()) {
    // -1 keeps the current sequence, while any other index out of range selects sequence 0.
    if (sequence != -1) currentSequence = InRange(sequence, sequences.size()) ? sequence : 0;
    if (!InRange(currentSequence, sequences.size())) currentSequence = 0;
    OClip* shown = sequences[static_cast<std::size_t>(currentSequence)];
    frameCount = shown->frameCount;
    // The child puts its frame into this clip's layer 0 and calls this clip's OnFrameChanged while
    // currentFrame still has its old value. The call below then comes with the new one.
    shown->SetFrame(frame, -1);
    currentFrame = shown->currentFrame;
    OnFrameChanged();
  }
}

void OClip::SetColorKey(int color) {
  for (OBitmap* frame : frames) frame->SetKeyColor(color);
  for (OClip* sequence : sequences) sequence->SetColorKey(color);
}

// Frames are checked one by one because they carry their own level: a frame added at level 0 to a
// clip set to 128 makes this false, so SetTransparency applies 128 again.
bool OClip::HoldsTransparency(int level) const {
  if (transparency != level) return false;
  for (const OBitmap* frame : frames) {
    if (frame->level != level) return false;
  }
  for (const OClip* sequence : sequences) {
    if (!sequence->HoldsTransparency(level)) return false;
  }
  return true;
}

void OClip::SetTransparency(int level) {
  // Setting the level the clip and all its frames already hold changes nothing: a resting clip
  // stays at rest.
  if (HoldsTransparency(level)) return;
  Wake();
  transparency = level;
  for (OBitmap* frame : frames) frame->level = level;
  for (OClip* sequence : sequences) sequence->SetTransparency(level);
}

void OClip::AddWaypoint(double px, double py, double pz, double speed, bool clearFirst) {
  Wake();
  if (clearFirst) path.clear();
  // While any way-point is queued, Move follows the path and ignores the velocity.
  path.push_back(PointSpeed{px, py, pz, speed});
}

void OClip::CopyFrom(const OClip* source) {
  if (source == nullptr || source == this || (!source->frames.empty() && !source->sequences.empty())) return;
  Clear();
  Reset();
  // Beyond the tag and size, only frames and sequences are taken over. Position, velocity,
  // transparency, bounds and frame delay keep the values Reset gave them.
  tag = source->tag;
  width = source->width;
  height = source->height;
  for (const OBitmap* original : source->frames) {
    auto* frame = new OBitmap(*original);  // shares the pixel record, level, key colour and offsets
    frame->action = original->action;
    frame->actionParam1 = original->actionParam1;
    frame->actionParam2 = original->actionParam2;
    frames.push_back(frame);
  }
  for (const OClip* original : source->sequences) {
    auto* child = new OClip(section);
    child->CopyFrom(original);
    // Set after CopyFrom, whose Reset clears the link.
    child->parentClip = this;
    sequences.push_back(child);
  }
  sequenceCount = static_cast<int>(sequences.size());
  if (!frames.empty()) {
    frameCount = static_cast<int>(frames.size());
    SetLayer0(frames[0]);
  } else if (!sequences.empty()) {
    // Matches currentSequence, which Reset set to 0: the clip reports and shows the first
    // sequence.
    frameCount = sequences[0]->frameCount;
    SetLayer0(sequences[0]->frames.empty() ? nullptr : sequences[0]->frames[0]);
  }
}

void OClip::OnWaypointReached(PointSpeed) {}
void OClip::OnPathDone(PointSpeed) {}
void OClip::OnFrameEvent(int, int) {}
void OClip::OnDie() {}
void OClip::OnFrameChanged() {}

void OClip::StepToNextFrame() {
  if (!stopped && frameCount >= 2) SetFrame(currentFrame + 1, -1);
}

// Works on this clip's own stopped flag; Animate brings it in from the parent before the call and
// hands it back afterwards. An action value outside the enum does nothing, so the frame stays for
// another delay.
void OClip::RunFrameAction(const OBitmap* frame) {
  OClip* notified = parentClip != nullptr ? parentClip : this;
  const int p1 = frame->actionParam1;
  const int p2 = frame->actionParam2;
  switch (static_cast<FrameAction>(frame->action)) {
    case FrameAction::Next:
      StepToNextFrame();
      break;
    case FrameAction::Stop:
      stopped = true;
      break;
    case FrameAction::Die:
      notified->life = 0;
      notified->OnDie();
      break;
    case FrameAction::GoTo:
      if (stopped) break;
      if (parentClip != nullptr && p2 != -1) {
        // SetFrame also zeroes the target sequence's frame clock, so the frame jumped to gets its
        // full delay.
        parentClip->SetFrame(p1, p2);
      } else {
        SetFrame(p1, -1);
      }
      break;
    case FrameAction::GoToAndStop:
      // Unlike GoTo, this jumps even when already stopped, and a p2 of -1 goes through the parent,
      // which keeps its current sequence.
      if (parentClip != nullptr && p2 != 1000) {
        parentClip->SetFrame(p1, p2);
      } else {
        SetFrame(p1, -1);
      }
      stopped = true;
      break;
    case FrameAction::Event:
      // Being stopped holds back only the step that follows: the event fires again each time the
      // frame's delay runs out.
      notified->OnFrameEvent(p1, p2);
      StepToNextFrame();
      break;
  }
}

void OClip::Animate(int elapsedMs) {
  // Only a positive life counts down, and it ends at exactly 0: 30 left with 50 ms elapsed gives
  // 0. The default of -1 never runs out. OnDie is not called for this.
  if (life > 0) life = std::max(0, life - elapsedMs);
  if (frames.empty()) {
    if (InRange(currentSequence, sequences.size())) {
      // Only the current sequence gets the time; the frame clocks of the others stand still.
      sequences[static_cast<std::size_t>(currentSequence)]->Animate(elapsedMs);
    }
    return;
  }
  // Sticking out on one side is enough: with boundRight 100 and width 20, x = 80 stays alive and x
  // = 81 dies. OnDie is called on every Animate for as long as the clip is outside.
  if (bounded && (boundLeft > x || boundTop > y || boundRight < x + width || boundBottom < y + height)) {
    life = 0;
    OnDie();
  }
  frameTime += elapsedMs;
  // With a delay of 100 and calls of 40 ms, the clock reads 40, 80, 120, so the action runs on the
  // third call. However long the elapsed time, one call runs one action at most.
  if (frameTime < frameDelay) return;
  // The parent's flag rules, so stopping the parent halts whichever sequence is playing.
  if (parentClip != nullptr) stopped = parentClip->stopped;
  const std::size_t shown = InRange(currentFrame, frames.size()) ? static_cast<std::size_t>(currentFrame) : 0;
  RunFrameAction(frames[shown]);
  // Without handing the flag back, a Stop in a sequence would be undone by the copy from the
  // parent at the next action.
  if (parentClip != nullptr) parentClip->stopped = stopped;
  frameTime = 0;  // time beyond the frame's delay is dropped
}

PathEvent OClip::Move(double tickFrames, PointSpeed* reached) {
  if (path.empty()) {
    // Most clips stand still: they are left untouched.
    if (vx != 0 || vy != 0 || vz != 0) {
      x += vx * tickFrames;
      y += vy * tickFrames;
      z += vz * tickFrames;
    }
    return PathEvent::None;
  }
  // A copy, because the entry is erased from the path before the target is handed out.
  const PointSpeed target = path.front();
  const double dx = target.x - x;
  const double dy = target.y - y;
  double stepX = 0;
  double stepY = 0;
  // The two nearly axis-parallel cases are split off so that the slope below never divides by a dx
  // close to zero.
  if (std::fabs(dy) < 1e-5) {
    stepX = Sign(dx) * target.speed;
    stepY = 1e-5;
  } else if (std::fabs(dx) < 1e-5) {
    stepX = 1e-5;
    stepY = Sign(dy) * target.speed;
  } else {
    // Splits the speed along the slope. For dx 30, dy 40 and speed 5, k is 4/3 and k * k + 1 is
    // 25/9, so stepX is sqrt(9) = 3 and stepY is 3 * 4/3 = 4, a step of length 5.
    const double k = std::fabs(dy / dx);
    stepX = Sign(dx) * std::sqrt(target.speed * target.speed / (k * k + 1));
    stepY = Sign(dy) * std::fabs(stepX) * k;
  }
  stepX *= tickFrames;
  stepY *= tickFrames;
  // Squared lengths spare the square root. A step that would reach or pass the target lands
  // exactly on it instead, and the rest of the step is not carried on to the next way-point.
  if (stepX * stepX + stepY * stepY < dx * dx + dy * dy) {
    x += stepX;
    y += stepY;
    return PathEvent::None;
  }
  x = target.x;
  y = target.y;
  path.erase(path.begin());
  // The depth reaches the caller only through this copy; z itself is not changed along a path.
  if (reached != nullptr) *reached = target;
  return path.empty() ? PathEvent::PathDone : PathEvent::Waypoint;
}

OClip* OClip::MakeScaled(int from, int to, int step) {
  auto* result = new OClip(nullptr);
  // Frames 0 and 1 serve as a pair, so fewer than two gives an empty clip. The result is never
  // null and belongs to the caller.
  if (frames.size() < 2 || step <= 0 || from > to) return result;
  // Cells are at least 8 wide, plus 2. From 4 to 12 in steps of 4, the sides are 10, 10 and 14, so
  // the section is 34 wide and 14 high. The sum uses long long so that it cannot overflow before
  // the limit check.
  auto side = [](long long s) { return static_cast<int>(std::max(s, 8LL)) + 2; };
  long long sectionWidth = 0;
  for (long long s = from; s <= to; s += step) sectionWidth += side(s);
  auto* shared = new DibSection;
  if (sectionWidth > 0xFFFF || !shared->Create(static_cast<int>(sectionWidth), side(to))) {
    delete shared;
    return result;
  }
  OBitmap* overBlack = frames[0];
  OBitmap* overWhite = frames[1];
  for (long long s = from; s <= to; s += step) {
    const int cell = side(s) - 2;
    // Each of the pair gets its own background before scaling, black and white, for the mask to be
    // worked out from both. This changes the source frames' fillColor for good.
    overBlack->fillColor = 0;
    overWhite->fillColor = 0xFFFFFF;
    OBitmap* copy = overBlack->ScaledCopy(cell, cell, shared);
    OBitmap* twin = overWhite->ScaledCopy(cell, cell, nullptr);
    if (copy == nullptr || twin == nullptr) {
      delete copy;
      delete twin;
      continue;
    }
    // Both pictures are smoothed alike, so they still match when the mask is made from them.
    if ((cell + 2) % 2 == 1) {
      Smooth(copy);
      Smooth(twin);
    }
    if (copy->MakeMaskFromPair(twin)) delete twin;  // on failure the pair has deleted the twin
    // Centres smaller copies in the largest size: with `to` at 48, a copy 18 wide gets offset 15.
    copy->offsetX = copy->Width() < to ? (to - copy->Width()) / 2 : 0;
    copy->offsetY = copy->Height() < to ? (to - copy->Height()) / 2 : 0;
    result->AddFrame(copy);
  }
  if (shared->users == 0) delete shared;
  return result;
}

void OClip::HoldSection(DibSection* made) {
  // Overwrites any earlier hold without releasing it, so ReleaseHeldSection has to come first.
  heldSection_ = made;
  ++made->users;
}

void OClip::ReleaseHeldSection() {
  DibSection* held = heldSection_;
  if (held == nullptr) return;
  heldSection_ = nullptr;
  if (section == held) section = nullptr;
  // If pictures are still placed in the section, it lives on and the last of them deletes it.
  if (--held->users <= 0) delete held;
}

bool OClip::DropPixels() {
  DibSection* held = heldSection_;
  if (held == nullptr || held->bits == nullptr || !sequences.empty()) return false;
  for (const OBitmap* frame : frames) {
    // A shared record means some copy, perhaps another frame of this clip, shows the same pixels,
    // so they must stay.
    if (frame->data->section != held || frame->data->shareCount != 0) return false;
  }
  // Its frames' records and this clip's own hold are all the section's users.
  if (held->users != static_cast<int>(frames.size()) + 1) return false;
  held->FreeBits();
  Wake();
  return true;
}

bool OClip::ReloadFromMemory(const std::uint8_t* bytes, std::size_t size) {
  // LoadFromMemory resets all of these, so they are saved first and put back even when loading
  // fails. Velocity, life, transparency and frame delay are not kept.
  const double keptX = x, keptY = y, keptZ = z;
  const bool keptVisible = visible, keptDrawnVisible = drawnVisible;
  const int keptDrawn[6] = {drawnX, drawnY, drawnWidth, drawnHeight, drawnTransparency, drawnFrameId};
  const bool loaded = LoadFromMemory(bytes, size);
  x = keptX;
  y = keptY;
  z = keptZ;
  visible = keptVisible;
  drawnVisible = keptDrawnVisible;
  drawnX = keptDrawn[0];
  drawnY = keptDrawn[1];
  drawnWidth = keptDrawn[2];
  drawnHeight = keptDrawn[3];
  drawnTransparency = keptDrawn[4];
  drawnFrameId = keptDrawn[5];
  return loaded;
}

// True for a clip without frames or sequences.
bool OClip::HasPixels() const {
  for (const OBitmap* frame : frames) {
    if (!frame->HasPixels()) return false;
  }
  for (const OClip* sequence : sequences) {
    if (!sequence->HasPixels()) return false;
  }
  return true;
}

bool OClip::Load(const char* filePath) {
  std::vector<std::uint8_t> bytes;
  if (filePath == nullptr || !platform::ReadWholeFile(filePath, bytes)) {
    // A failed load leaves an empty clip, not the previous pictures.
    Clear();
    Reset();
    return false;
  }
  return LoadFromMemory(bytes.data(), bytes.size());
}

bool OClip::LoadFromMemory(const std::uint8_t* bytes, std::size_t size, std::string* reason) {
  // The old content goes before the new bytes are parsed, so it is lost even when they turn out to
  // be bad.
  Clear();
  Reset();
  std::string why;
  auto fail = [&](std::string text) {
    if (reason != nullptr) *reason = std::move(text);
    return false;
  };
  namespace cf = tilebox::clipfile;
  cf::Layout layout;
  if (!cf::Parse(bytes, size, layout, why)) return fail(why);

  // A section made by an earlier load is left to the pictures still placed in it; one given at
  // construction belongs to whoever gave it. Neither is deleted here while anything uses it.
  ReleaseHeldSection();
  section = nullptr;
  if (layout.sectionWidth > 0) {
    auto* made = new DibSection;
    if (!made->Create(layout.sectionWidth, layout.sectionHeight)) {
      delete made;
      return fail("the shared section cannot be made");
    }
    section = made;
    // Held before any picture is placed: if an image fails below, the pictures made so far are
    // destroyed, and without this user the last of them would delete the section while the clip
    // still points to it.
    HoldSection(made);
  }

  std::vector<std::unique_ptr<OBitmap>> images(layout.images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const cf::ImageRecord& record = layout.images[i];
    auto picture = std::make_unique<OBitmap>();
    if (!picture->Create(record.width, record.height, -1, section)) {
      return fail("image " + std::to_string(i) + ": its pixels cannot be made");
    }
    if (cf::IsJpegType(record.type)) {
      if (!picture->LoadJpegFromMemory(record.jpeg.data(), static_cast<int>(record.jpeg.size()), nullptr) ||
          picture->Width() != record.width || picture->Height() != record.height) {
        return fail("image " + std::to_string(i) + ": JPEG picture does not decode");
      }
    } else {
      // The source rows are packed without gaps, top row first, while the section stores them
      // bottom-up at its own stride. Each row is therefore placed through PixelAt; a picture 5
      // wide copies 15 bytes a row.
      const std::size_t rowBytes = static_cast<std::size_t>(record.width) * 3;
      for (int row = 0; row < record.height; ++row) {
        std::memcpy(picture->PixelAt(0, row), record.pixels + rowBytes * static_cast<std::size_t>(row),
                    rowBytes);
      }
    }
    if (cf::HasMaskPlane(record.type)) {
      // Has to come before MaskAt, which needs an existing mask.
      picture->CreateMask();
      const auto w = static_cast<std::size_t>(record.width);
      for (int row = 0; row < record.height; ++row) {
        std::memcpy(picture->MaskAt(0, row), record.mask + w * static_cast<std::size_t>(row), w);
      }
    }
    images[i] = std::move(picture);
  }

  // Without sequences, every image becomes a frame in file order and keeps the default action,
  // Next.
  if (layout.sequences.empty()) {
    for (auto& image : images) {
      image->SetKeyColor(-1);
      AddFrame(image.release());
    }
    return true;
  }
  // Several frames may name the same image. The first takes the loaded picture itself, later ones
  // become copies sharing its pixel record. These pointers own nothing.
  std::vector<OBitmap*> firstUse(images.size(), nullptr);
  for (const std::vector<cf::FrameRecord>& sequenceRecord : layout.sequences) {
    // A single sequence is stored flat as this clip's own frames; children are made only for two
    // or more.
    OClip* target = layout.sequences.size() == 1 ? this : AddChild();
    for (const cf::FrameRecord& record : sequenceRecord) {
      const auto index = static_cast<std::size_t>(record.image);
      OBitmap* frame = nullptr;
      if (firstUse[index] == nullptr) {
        frame = images[index].release();
        firstUse[index] = frame;
      } else {
        frame = new OBitmap(*firstUse[index]);
      }
      // Offsets, key colour and action belong to the frame, not the shared record, so one image
      // can be used differently in each frame.
      frame->offsetX = record.x;
      frame->offsetY = record.y;
      if (record.keyColor == cf::kKeyTopLeft || record.keyColor > 0xFFFFFF) {
        frame->SetKeyColor(-1);
      } else {
        // Other values are stored directly, with any negative one turned into -1, which stands for
        // no key colour.
        frame->keyColor = record.keyColor < 0 ? -1 : record.keyColor;
      }
      target->AddFrame(frame);
      // Must follow AddFrame, so that frameCount - 1 is the index of the frame just added.
      target->SetFrameAction(record.action, record.p1, record.p2, target->frameCount - 1, -1);
    }
  }
  return true;  // images no frame used go with `images`
}
