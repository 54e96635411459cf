// Entry of the program `tilebox`: the pack's window with its start picture, until the shell runs in it.
#include <cstring>

#include "engine/Bitmap.h"
#include "engine/Window.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBackground = 0xCCCCFF;

class PackWindow : public OWindow {
 public:
  bool OnCreate() override {
    closeConfirmed = true;  // nothing to save yet: closing ends the program at once
    if (!backBuffer_.Create(kWidth, kHeight, kBackground)) return false;
    textStyle.textColor = 0x202060;
    textStyle.backColor = kBackground;
    textStyle.size = 28;
    textStyle.flags = 1;
    std::strcpy(textStyle.faceName, "Arial");
    backBuffer_.TextOut("Tumbletile Grand Collection", 200, 260);
    return true;
  }

  void OnPaint(int) override { DrawBitmap(&backBuffer_, 0, 0); }

 private:
  OBitmap backBuffer_;
};

}  // namespace

int main() {
  PackWindow window;
  window.backgroundColor = kBackground;
  window.noCaption = true;
  window.fixedSize = true;
  window.SetTickPeriod(30);
  if (!window.Create("Tumbletile Grand Collection", "OMainWindow", kWidth, kHeight, 1)) return 0;
  window.Show();
  return window.Run();
}
