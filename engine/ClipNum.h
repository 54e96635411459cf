// AClipNum: a number shown as a row of digit clips, optionally rolling.
#pragma once

#include <vector>

class OClip;
class OEngine;

class AClipNum {
 public:
  // The digit clip's sequence d shows digit d; its last frame is the digit at rest.
  AClipNum(OEngine* digitScreen, OClip* digitClip, int value, int places, double x, double y, int spacing, int z);
  AClipNum(const AClipNum&) = delete;
  AClipNum& operator=(const AClipNum&) = delete;
  virtual ~AClipNum();

  void SetValue(int value, bool animate);
  void Roll(bool on);
  void SetVisible(bool v);
  void MoveTo(double newX, double newY, double newZ);
  void SetTransparency(int level);
  void ApplyVelocity();
  void DeletePrototype();

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double z = 0;
  int digitCount = 0;
  double vx = 0;
  double vy = 0;
  double vz = 0;
  bool visible = true;
  std::vector<OClip*> digits;
  OEngine* screen = nullptr;
  OClip* prototype = nullptr;
  int spacing = 0;
};
