// ARadioGroup: a set of check boxes of which exactly one is selected.
#pragma once

#include <span>
#include <vector>

class OClip;
class OClipCheckBox;
class OEngine;

class ARadioGroup {
 public:
  // One box per template. Stacked boxes go one below the other from (x, y); otherwise each box
  // takes its template's position. hitWidths[i], where given, widens box i's hit area.
  ARadioGroup(OEngine* ownerScreen, std::vector<OClip*> templates, int x, int y, int z, int spacing,
              std::span<const int> hitWidths, bool stack);
  ARadioGroup(const ARadioGroup&) = delete;
  ARadioGroup& operator=(const ARadioGroup&) = delete;

  // True (the box selected) when the box is one of the group's.
  virtual bool OnClick(OClipCheckBox* box);
  virtual ~ARadioGroup();

  void Select(int index);
  void SetX(int newX);

  OEngine* owner = nullptr;
  int selected = 0;
  int x = 0;
  int y = 0;
  int z = 0;
  std::vector<OClipCheckBox*> boxes;
};
