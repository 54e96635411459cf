// SpaceGRush::RVisualField: the rotating-rows field on the screen: a sprite per quarter, highlight frames, stars and sounds.
#pragma once

#include <array>
#include <memory>

#include "games/grush/model/TurnField.h"

class OClip;
class OSound;

namespace SpaceGRush {

class RFieldScreen;

inline constexpr int kCellPixels = 42;

// What the fields are drawn with: the four quarter clips (top, right, bottom, left), the cursor clip
// of the highlight frames, the spark clip of the stars and the picture choice of each colour.
struct RFieldPictures {
  std::array<const OClip*, kQuarters> quarterClips = {};
  const OClip* cursorClip = nullptr;
  const OClip* sparkClip = nullptr;
  std::array<int, kMaxColours> pictureChoices = {4, 2, 5, 0};
};

class RVisualField : public RTurnField {
 public:
  RVisualField(RFieldScreen* screenOfField, const RFieldPictures* pictures);
  RVisualField(const RVisualField&) = delete;
  RVisualField& operator=(const RVisualField&) = delete;
  ~RVisualField() override;

  // Creates the sprites once, then places and shows them as the quarters stand.
  void UpdateSprites() override;
  // A player's rotation at a point of the window: only inside the board, while the turn is idle.
  bool ClickAt(int x, int y, bool clockwise);
  // Frames the non-empty cell under the point, while the turn is idle and no playback runs.
  void OnHover(int x, int y);
  void ShowFrame(int column, int row) override;
  void HideFrames() override;
  // Pause: every quarter sprite and highlight frame goes behind the background; resume: back in front.
  void SetSpritesHidden(bool hidden);

  int originX = 19;
  int originY = 19;
  bool spritesBuilt = false;
  OSound* soundPlayer = nullptr;
  RFieldScreen* screen;

  const OClip* QuarterSprite(int column, int row, int quarter) const { return Sprite(column, row, quarter); }
  const OClip* FrameSprite(int i) const { return frameSprites_[std::size_t(i)].get(); }

 protected:
  void PlaySound(int id) override;
  void FrameCellUnderCursor() override;
  void ShowDestroyFade() override;
  void ShowFallOffset() override;
  void ShowSlideOffset() override;
  void ShowPushOffset() override;
  void ShowRevealedFade(int level) override;
  void ShowBottomRowFade() override;
  void RedrawDirty() override;

 private:
  OClip* Sprite(int column, int row, int quarter) const {
    return quarterSprites_[std::size_t((column * kRows + row) * kQuarters + quarter)].get();
  }
  // Where a quarter's sprite stands when it rests.
  double RestX(int column, int quarter) const;
  double RestY(int row, int quarter) const;
  void BuildSprites();
  void AddStar(const OClip& sprite);

  const RFieldPictures* pictures_;
  std::array<std::unique_ptr<OClip>, kFieldText> quarterSprites_;
  std::array<std::unique_ptr<OClip>, kRows> frameSprites_;
};

}  // namespace SpaceGRush
