// A plain framed dialog with a title and "OK", standing in for a menus-subsystem screen not built yet.
#pragma once

#include <string>

#include "shell/FramedWnd.h"

namespace tilebox {

class StandInDialog : public AFramedWnd {
 public:
  StandInDialog(OWindow* owner, int x, int y, int w, int h, std::string title)
      : AFramedWnd(owner, x, y, w, h), title_(std::move(title)) {}

  void CreateContents() override;
  void OnOk() override { Close(0); }
  void OnCancel() override { Close(1); }

 private:
  std::string title_;
};

}  // namespace tilebox
