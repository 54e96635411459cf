// SpaceGRush::RFieldScreen: what the animated field asks of the screen its quarters are drawn on.
#pragma once

#include <memory>

class OClip;

namespace SpaceGRush {

// The family window gives the fields its shell screen through this; tests run fields on a fake.
class RFieldScreen {
 public:
  virtual ~RFieldScreen() = default;
  // Puts a clip of the field on the screen; the field keeps owning it.
  virtual void AddClip(OClip* clip) = 0;
  // Takes a clip of the field off the screen (the field deletes it afterwards).
  virtual void RemoveClip(OClip* clip) = 0;
  // Hands an explosion star to the screen, which owns it from then on.
  virtual void AddStar(std::unique_ptr<OClip> star) = 0;
  // Whether the running game shows explosion stars.
  virtual bool ExplosionEffect() const = 0;
  virtual void SortByDepth() = 0;
  virtual void RedrawDirty() = 0;
  // The mouse position in window pixels; false when it is not known.
  virtual bool CursorPosition(int& x, int& y) const = 0;
};

}  // namespace SpaceGRush
