// AProgressBar: a row of check boxes lit from the left that shows a level.
#pragma once

#include <vector>

class OClip;
class OClipCheckBox;
class OEngine;

class AProgressBar {
 public:
  AProgressBar(OEngine* ownerScreen, int count, int x, int y, int z, int gap, OClip* boxTemplate);
  AProgressBar(const AProgressBar&) = delete;
  AProgressBar& operator=(const AProgressBar&) = delete;

  // True (the level set) when the box is one of the bar's.
  virtual bool OnClick(OClipCheckBox* box);
  virtual ~AProgressBar();

  // Level n lights boxes 0 .. n; n from 0 up to the box count, other values change nothing.
  void SetValue(int n);

  OEngine* owner = nullptr;
  std::vector<OClipCheckBox*> boxes;
  int value = 0;
  int x = 0;
  int y = 0;
  int rowWidth = 0;
  int boxHeight = 0;
  int z = 0;
};
