// ARadioGroup: boxes stacked or placed by their templates; selecting one unchecks the others.
#include "engine/RadioGroup.h"

#include <algorithm>

#include "engine/Controls.h"
#include "engine/Engine.h"

ARadioGroup::ARadioGroup(OEngine* ownerScreen, std::vector<OClip*> templates, int groupX, int groupY, int groupZ,
                         int spacing, std::span<const int> hitWidths, bool stack)
    : owner(ownerScreen), x(groupX), y(groupY), z(groupZ) {
  int stackedHeight = 0;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    const OClip* source = templates[i];
    auto* box = new OClipCheckBox;
    box->CopyFrom(source);
    if (stack) {
      // The height is added before the box is placed, so the first box already sits one box height
      // below y. With y 100, heights of 20 and spacing 5, the boxes land at 120 and 145.
      stackedHeight += box->height;
      box->x = x;
      box->y = y + stackedHeight + static_cast<int>(i) * spacing;
      box->z = z;
    } else if (source) {
      box->x = source->x;
      box->y = source->y;
      box->z = source->z;
    }
    // The span may be shorter than the template list; boxes past its end keep the width copied
    // from their template.
    if (i < hitWidths.size()) box->width = hitWidths[i];
    boxes.push_back(box);
    if (owner) owner->AddControl(box);
  }
}

ARadioGroup::~ARadioGroup() {
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) tilebox::DiscardControl(owner, *it);
}

// An index out of range leaves the selection as it was. Unchecking every box first means the
// previous one need not be known, and only the chosen box ends up checked.
void ARadioGroup::Select(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= boxes.size()) return;
  for (OClipCheckBox* box : boxes) box->Uncheck();
  boxes[static_cast<std::size_t>(index)]->Check();
  selected = index;
}

// The box is matched by pointer, and its position in the list is the index selected; a foreign box
// changes nothing.
bool ARadioGroup::OnClick(OClipCheckBox* box) {
  auto it = std::find(boxes.begin(), boxes.end(), box);
  if (it == boxes.end()) return false;
  Select(static_cast<int>(it - boxes.begin()));
  return true;
}

// Gives every box the same left edge, including boxes that were placed by their templates.
void ARadioGroup::SetX(int newX) {
  for (OClipCheckBox* box : boxes) box->x = newX;
}
