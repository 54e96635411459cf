// AProgressBar: boxes placed left to right, levels set by value or by a click on a box.
#include "engine/ProgressBar.h"

#include <algorithm>

#include "engine/Controls.h"
#include "engine/Engine.h"

// Boxes are laid out by a pen that starts one gap in from x and moves on by a box width and a gap
// each time. With a null owner the boxes are made but added to no screen.
AProgressBar::AProgressBar(OEngine* ownerScreen, int count, int barX, int barY, int barZ, int gap, OClip* boxTemplate)
    : owner(ownerScreen), x(barX), y(barY), z(barZ) {
  boxHeight = boxTemplate ? boxTemplate->height : 0;
  int pen = x + gap;
  for (int i = 0; i < count; ++i) {
    auto* box = new OClipCheckBox;
    box->CopyFrom(boxTemplate);
    box->Uncheck();
    box->x = pen;
    box->y = y;
    box->z = z;
    pen += gap + box->width;
    boxes.push_back(box);
    if (owner) owner->AddControl(box);
  }
  // The width counts a gap at both ends: three boxes 10 wide with gap 2 move the pen 2 + 3 x 12,
  // giving 38.
  rowWidth = pen - x;
}

AProgressBar::~AProgressBar() {
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) tilebox::DiscardControl(owner, *it);
}

void AProgressBar::SetValue(int n) {
  // The cast turns a negative n into a huge number, so one comparison refuses both ends. With five
  // boxes, 4 and 5 both light the whole row, but value keeps the number given.
  if (static_cast<unsigned>(n) > boxes.size()) return;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (static_cast<int>(i) <= n) {
      boxes[i]->Check();
    } else {
      boxes[i]->Uncheck();
    }
  }
  value = n;
}

// The clicked box's index becomes the level, so a click on the first box gives level 0 with that
// box still lit.
bool AProgressBar::OnClick(OClipCheckBox* box) {
  auto it = std::find(boxes.begin(), boxes.end(), box);
  if (it == boxes.end()) return false;
  SetValue(static_cast<int>(it - boxes.begin()));
  return true;
}
