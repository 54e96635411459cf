// SpaceGRush::RVisualField: the rotating-rows field on the screen: a sprite per quarter, highlight frames, stars and sounds.
#include "games/grush/VisualField.h"

#include <cmath>

#include "engine/Clip.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/Star.h"
#include "games/grush/FieldScreen.h"

namespace SpaceGRush {

namespace {

// Draws a field of cells, four quarter sprites to a cell, from the values the field holds.
// UpdateSprites builds the sprites on first use and puts them at their resting place, opaque and
// in their colour's picture. The Show methods for falls, slides, pushes and fades then shift or
// fade some of them, so they have to come after it, or it would wipe their effect. Mouse positions
// go the other way, from pixels to a cell, for rotations and highlight frames. The field owns its
// sprites, and the screen merely lists them.
constexpr double kQuarterDepth = -8;
// Lower depths lie in front: frames at -9 cover quarters at -8, and this value puts a sprite
// behind the rest of the screen.
constexpr double kHiddenDepth = 100000;
constexpr double kFrameDepth = -9;
constexpr int kFrameMargin = 5;
constexpr int kSideOffset = 20;  // the right and bottom quarters stand this far into their cell

// The colour a quarter shows, marked or not.
int ShownColour(std::int8_t v) {
  // Marked quarters are negative and come in two forms. -3 is a plain negation and gives 3; -125,
  // below -kMaxColours, has the top bit set and gives 3 once that bit is masked off.
  if (v >= 0) return v;
  return v >= -kMaxColours ? -v : (v & 0x7F);
}

// The spark sequence of a star over a quarter showing picture sequence s.
int StarSequence(int s) {
  static const int map[] = {0, 1, 2, 5, 4, 3, 6, 7, 4};
  // A sequence outside the table gets a random one from 0 to 4.
  return s >= 0 && s < 9 ? map[s] : tilebox::Rand() % 5;
}

}  // namespace

RVisualField::RVisualField(RFieldScreen* screenOfField, const RFieldPictures* pictures)
    : screen(screenOfField), pictures_(pictures) {}

// The screen holds plain pointers to these sprites, so they come off it before the members free
// them.
RVisualField::~RVisualField() {
  if (screen == nullptr) return;
  for (auto& sprite : quarterSprites_)
    if (sprite != nullptr) screen->RemoveClip(sprite.get());
  for (auto& sprite : frameSprites_)
    if (sprite != nullptr) screen->RemoveClip(sprite.get());
}

// Quarter 1 is the right one and is moved in by kSideOffset; the others start at the cell's left
// edge. Column 2 gives originX + 2 * kCellPixels, plus 20 for quarter 1.
double RVisualField::RestX(int column, int quarter) const {
  return originX + kCellPixels * column + (quarter == 1 ? kSideOffset : 0);
}

double RVisualField::RestY(int row, int quarter) const {
  return originY + kCellPixels * row + (quarter == 2 ? kSideOffset : 0);
}

void RVisualField::BuildSprites() {
  // Set even if no pictures are there, so the build is not tried again; a sprite that was not made
  // stays null and is skipped wherever sprites are walked.
  spritesBuilt = true;
  if (pictures_ == nullptr) return;
  const int rows = isNextRow ? 1 : kRows;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < rows; ++r) {
      for (int q = 0; q < kQuarters; ++q) {
        const OClip* source = pictures_->quarterClips[std::size_t(q)];
        if (source == nullptr) continue;
        auto sprite = std::make_unique<OClip>(source);
        sprite->stopped = true;
        sprite->z = kQuarterDepth;
        if (screen != nullptr) screen->AddClip(sprite.get());
        // The next row uses the same index with kRows as its stride, although it fills just row 0
        // of each column.
        quarterSprites_[std::size_t((c * kRows + r) * kQuarters + q)] = std::move(sprite);
      }
    }
  }
  // The next row takes no highlight, so its frame sprites stay null.
  if (!isNextRow && pictures_->cursorClip != nullptr) {
    for (auto& frame : frameSprites_) {
      frame = std::make_unique<OClip>(pictures_->cursorClip);
      frame->SetTransparency(0);
      frame->visible = false;
      frame->z = kFrameDepth;
      if (screen != nullptr) screen->AddClip(frame.get());
    }
  }
  if (screen != nullptr) screen->SortByDepth();
}

void RVisualField::UpdateSprites() {
  if (!spritesBuilt) BuildSprites();
  const int rows = isNextRow ? 1 : kRows;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < rows; ++r) {
      for (int q = 0; q < kQuarters; ++q) {
        OClip* sprite = Sprite(c, r, q);
        if (sprite == nullptr) continue;
        sprite->x = RestX(c, q);
        sprite->y = RestY(r, q);
        sprite->SetTransparency(0);
        const int colour = ShownColour(Q(c, r, q));
        // An empty quarter is 0 and stays unseen. In the next row a colour also waits until its
        // quarter is revealed.
        sprite->visible = colour > 0 && (!isNextRow || revealed[c * kQuarters + q]);
        if (colour > 0 && colour <= kMaxColours && pictures_ != nullptr) {
          // The picture a sprite already shows is not set again: setting a frame wakes the sprite,
          // and on every tick of a fall or a destroy each sprite of the field would go through the
          // engine's walk. (The sprites stand on their frame: a stopped clip does not animate.)
          const int choice = pictures_->pictureChoices[std::size_t(colour - 1)];
          if (sprite->currentSequence != choice || sprite->currentFrame != 0) sprite->SetFrame(0, choice);
        }
      }
    }
  }
}

bool RVisualField::ClickAt(int x, int y, bool clockwise) {
  if (!AcceptsRotation()) return false;
  // The left and top edges are tested before dividing, because integer division rounds toward
  // zero: with an origin of 19, x = 10 gives -9 / kCellPixels = 0 and would count as column 0.
  if (x < originX || y < originY || x >= originX + kColumns * kCellPixels || y >= originY + kRows * kCellPixels)
    return false;
  return RotateByPlayer((x - originX) / kCellPixels, (y - originY) / kCellPixels, clockwise);
}

void RVisualField::OnHover(int x, int y) {
  if (state != kIdle || playback) return;
  // Hidden first, so a cursor that leaves the field or reaches an empty cell leaves no frame
  // behind.
  HideFrames();
  if (x < originX || y < originY) return;
  const int c = (x - originX) / kCellPixels, r = (y - originY) / kCellPixels;
  if (Inside(c, r) && !Empty(c, r)) ShowFrame(c, r);
}

void RVisualField::ShowFrame(int column, int row) {
  // The frames are built together, so testing the first one covers the rest.
  if (column < 0 || frameSprites_[0] == nullptr) return;
  const double x = originX + kCellPixels * column - kFrameMargin;
  if (row >= 0) {
    OClip& frame = *frameSprites_[0];
    frame.x = x;
    frame.y = originY + kCellPixels * row - kFrameMargin;
    frame.visible = true;
    return;
  }
  // A negative row means the whole column, with one frame for each of its cells.
  for (int i = 0; i < kRows; ++i) {
    OClip& frame = *frameSprites_[std::size_t(i)];
    frame.x = x;
    frame.y = originY + kCellPixels * i - kFrameMargin;
    frame.visible = true;
  }
}

void RVisualField::HideFrames() {
  for (auto& frame : frameSprites_)
    if (frame != nullptr) frame->visible = false;
}

// Changes depth and leaves visibility alone, so quarters hidden for other reasons stay hidden
// afterwards. The caller has to sort the screen for it to show, as AMyGame::ShowSprites does.
void RVisualField::SetSpritesHidden(bool hidden) {
  for (auto& sprite : quarterSprites_)
    if (sprite != nullptr) sprite->z = hidden ? kHiddenDepth : kQuarterDepth;
  // The frames go behind with the field and come back as they stood (shown or not, where they were).
  for (auto& frame : frameSprites_)
    if (frame != nullptr) frame->z = hidden ? kHiddenDepth : kFrameDepth;
}

void RVisualField::PlaySound(int id) {
  if (soundPlayer != nullptr) soundPlayer->Play(id, id == 0);
}

void RVisualField::FrameCellUnderCursor() {
  int x = 0, y = 0;
  if (screen != nullptr && screen->CursorPosition(x, y)) OnHover(x, y);
}

void RVisualField::AddStar(const OClip& sprite) {
  if (screen == nullptr || pictures_ == nullptr || pictures_->sparkClip == nullptr) return;
  auto star = std::make_unique<AStar>(pictures_->sparkClip, -30, 70, true);
  auto spread = [] {
    const int a = tilebox::Rand() % 5;
    // The factor is -2 or -1, so the result lies between -8 and 0: a 4 drawn with -2 gives -8.
    return a * (tilebox::Rand() % 2 - 2);
  };
  const int dx = spread();
  star->x = std::trunc(sprite.x + sprite.width * 0.5 + dx);
  const int dy = spread();
  star->y = std::trunc(sprite.y + sprite.height * 0.5 + dy);
  star->z = -100000;
  const int a = tilebox::Rand() % 2 - 2;
  const int b = tilebox::Rand() % 2 - 2;
  // The speed is 0.5 when the first draw is 0. When it is 1, a of -1 gives 0 and a of -2 gives
  // -0.5.
  star->vx = ((tilebox::Rand() % 2) * a + 1) * 0.5;
  star->vy = ((tilebox::Rand() % 2) * b + 1) * 0.5;
  const int sequence = StarSequence(sprite.currentSequence);
  if (!star->sequences.empty()) {
    const OClip* look = star->sequences[std::size_t(sequence) % star->sequences.size()];
    // A look without frames gets frame 0, which avoids a remainder by zero.
    star->SetFrame(look->frameCount > 0 ? tilebox::Rand() % look->frameCount : 0, sequence);
  }
  screen->AddStar(std::move(star));
}

void RVisualField::ShowDestroyFade() {
  const bool stars = screen != nullptr && screen->ExplosionEffect();
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      for (int q = 0; q < kQuarters; ++q) {
        OClip* sprite = Sprite(c, r, q);
        if (!Marked(Q(c, r, q)) || sprite == nullptr) continue;
        // 255 is the end of the fade, so the sprite is hidden outright and throws no more stars.
        if (fadeLevel >= 255) {
          sprite->visible = false;
          continue;
        }
        sprite->SetTransparency(fadeLevel);
        // A marked quarter has a 30 in 100 chance of a star on each call. The roll stands before
        // the option test, so it is drawn with the effect off too.
        if (tilebox::Rand() % 100 < 30 && stars) AddStar(*sprite);
      }
    }
  }
}

// The offset is added to the resting place, not to the current y, so repeated calls do not pile
// up. Unmarked quarters stay where they are.
void RVisualField::ShowFallOffset() {
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r)
      for (int q = 0; q < kQuarters; ++q)
        if (OClip* sprite = Sprite(c, r, q); sprite != nullptr && Marked(Q(c, r, q))) sprite->y = RestY(r, q) + offset;
}

// Moves one whole column left of its resting place by offset; an animColumn outside the field
// means there is nothing to slide.
void RVisualField::ShowSlideOffset() {
  if (animColumn < 0 || animColumn >= kColumns) return;
  for (int r = 0; r < kRows; ++r)
    for (int q = 0; q < kQuarters; ++q)
      if (OClip* sprite = Sprite(animColumn, r, q); sprite != nullptr) sprite->x = RestX(animColumn, q) - offset;
}

void RVisualField::ShowPushOffset() {
  // During a push animColumn holds a row, hence the limit of kRows. That row is drawn offset
  // pixels above its resting place.
  if (animColumn < 0 || animColumn >= kRows) return;
  for (int c = 0; c < kColumns; ++c)
    for (int q = 0; q < kQuarters; ++q)
      if (OClip* sprite = Sprite(c, animColumn, q); sprite != nullptr && sprite->visible)
        sprite->y = RestY(animColumn, q) - offset;
}

// Fades the revealed quarters of the next row, which lie in row 0, and hides them once the level
// reaches 255.
void RVisualField::ShowRevealedFade(int level) {
  for (int c = 0; c < kColumns; ++c) {
    for (int q = 0; q < kQuarters; ++q) {
      OClip* sprite = Sprite(c, 0, q);
      if (sprite == nullptr || !revealed[c * kQuarters + q]) continue;
      sprite->SetTransparency(level);
      if (level >= 255) sprite->visible = false;
    }
  }
}

// Empty quarters are passed over; marked ones fade as well, since the test is for any value but 0.
void RVisualField::ShowBottomRowFade() {
  for (int c = 0; c < kColumns; ++c)
    for (int q = 0; q < kQuarters; ++q)
      if (OClip* sprite = Sprite(c, kRows - 1, q); sprite != nullptr && Q(c, kRows - 1, q) != 0)
        sprite->SetTransparency(fadeLevel);
}

void RVisualField::RedrawDirty() {
  if (screen != nullptr) screen->RedrawDirty();
}

}  // namespace SpaceGRush
