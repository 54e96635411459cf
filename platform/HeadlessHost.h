// The headless window host for tests: simulated clock, scripted input, the frame kept in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/MessageTranslator.h"

namespace platform {

class HeadlessHost : public Host {
 public:
  HeadlessHost() = default;

  // --- Host ---
  bool CreateWindow(const WindowParams& params) override;
  void DestroyWindow() override;
  bool HasWindow() const override { return hasWindow_; }
  void ShowWindow() override { shown_ = true; }
  void ClientSize(int& w, int& h) const override;
  void SetWindowRect(int x, int y, int w, int h) override;
  void WindowPosition(int& x, int& y) const override;
  void Minimise() override;
  void Restore() override;
  bool EnterFullScreen() override;
  void LeaveFullScreen() override;
  bool IsForeground() const override { return foreground_; }
  std::optional<Message> NextMessage(int timeoutMs) override;
  void PostMessage(const Message& m) override { translator_.Post(m); }
  int Modifiers() const override { return translator_.Modifiers(); }
  void CursorPos(int& x, int& y) const override;
  std::uint32_t Milliseconds() const override;
  void Present(const PixelRegion& region, int x, int y) override;
  void DesktopSize(int& w, int& h) const override;
  std::string ClipboardText() const override { return clipboard_; }
  bool MessageBox(const std::string& caption, const std::string& text) override;
  bool OpenUrl(const std::string& url) override;

  // --- clock ---
  // The simulated clock starts at 0. NextMessage with nothing to deliver moves it on by its
  // timeout, so a frame loop runs through simulated time at once.
  void SetClock(std::uint32_t ms) { now_ = ms; }
  void AdvanceClock(std::uint32_t ms) { now_ += ms; }
  // Replaces the simulated clock by another source (an empty function restores it).
  void SetClockSource(std::function<std::uint32_t()> source) { clockSource_ = std::move(source); }
  // A wait without a deadline moves the clock on to the next scheduled action; with none left,
  // nothing could end it, and it returns the quit message with this exit code instead.
  static constexpr int kNothingCanCome = -100;
  // Waits without a deadline so far.
  int EndlessWaits() const { return endlessWaits_; }
  // Runs `action` once the simulated clock reaches `atMs` while a loop waits for messages.
  void Schedule(std::uint32_t atMs, std::function<void(HeadlessHost&)> action);

  // --- scripted input (through the same translator as the real backend) ---
  MessageTranslator& input() { return translator_; }
  void Key(int key, int modifiers = 0);  // a key pressed and released
  void Type(const std::string& utf8) { translator_.Text(utf8); }
  void Click(int x, int y);
  void DoubleClick(int x, int y);
  void RightClick(int x, int y);
  void MoveMouse(int x, int y);  // also sets the cursor position
  void RequestClose() { translator_.CloseRequested(); }
  void ClearMessages() { translator_.Clear(); }

  // --- the presented frame (client size, 0xRRGGBB per pixel) ---
  int PixelAt(int x, int y) const;  // -1 outside the frame
  std::vector<std::uint32_t> Frame() const;  // every pixel, row by row
  int FrameWidth() const { return frameW_; }
  int FrameHeight() const { return frameH_; }
  int PresentCount() const { return presentCount_; }
  std::int64_t PresentedPixels() const { return presentedPixels_; }  // of all presents so far, inside the frame

  // --- recorded services ---
  struct Box {
    std::string caption;
    std::string text;
  };
  const std::vector<Box>& MessageBoxes() const { return boxes_; }
  const std::vector<std::string>& OpenedUrls() const { return urls_; }

  // --- settable desktop state ---
  void SetDesktopSize(int w, int h) { desktopW_ = w; desktopH_ = h; }
  void SetCursorPos(int x, int y) { cursorX_ = x; cursorY_ = y; }
  void SetForeground(bool on) { foreground_ = on; }
  void SetClipboardText(std::string text) { clipboard_ = std::move(text); }
  void SetFailCreateWindow(bool fail) { failCreate_ = fail; }
  void SetFullScreenAvailable(bool available) { fullScreenAvailable_ = available; }

  // --- window state, as the backend holds it ---
  const WindowParams& Params() const { return params_; }
  bool Shown() const { return shown_; }
  bool Minimised() const { return minimised_; }
  bool FullScreen() const { return fullScreen_; }
  int WindowX() const { return winX_; }
  int WindowY() const { return winY_; }
  int WindowRectCalls() const { return rectCalls_; }

 private:
  void ClearFrame();  // the frame at the window's size, in its background colour
  void RunDueActions();
  void Press(int button, int clicks, int x, int y);  // moves there, presses and releases

  MessageTranslator translator_;
  std::uint32_t now_ = 0;
  std::function<std::uint32_t()> clockSource_;
  struct Scheduled {
    std::uint32_t at;
    std::function<void(HeadlessHost&)> action;
  };
  std::vector<Scheduled> scheduled_;  // in the order given
  // The first of the earliest scheduled actions (by distance on the wrapping clock), or null.
  Scheduled* NextScheduled();

  WindowParams params_;
  bool hasWindow_ = false;
  bool shown_ = false;
  bool minimised_ = false;
  bool fullScreen_ = false;
  bool fullScreenAvailable_ = true;
  bool failCreate_ = false;
  bool foreground_ = true;
  int winX_ = 0, winY_ = 0, winW_ = 0, winH_ = 0;
  int rectCalls_ = 0;

  std::vector<std::uint8_t> frame_;  // three bytes a pixel, blue first, as the regions come
  int frameW_ = 0, frameH_ = 0;
  int presentCount_ = 0;
  std::int64_t presentedPixels_ = 0;
  int endlessWaits_ = 0;

  std::vector<Box> boxes_;
  std::vector<std::string> urls_;
  int desktopW_ = 1024, desktopH_ = 768;
  int cursorX_ = 0, cursorY_ = 0;
  std::string clipboard_;
};

// Installs a fresh headless host, and the headless audio recorder beside it, and returns the host.
HeadlessHost& InstallHeadless();

}  // namespace platform
