// The headless window host for tests: simulated clock, scripted input, the frame kept in memory.
#include "platform/HeadlessHost.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Audio.h"

namespace platform {
namespace {

// A kept pixel, three bytes blue first, as 0xRRGGBB.
std::uint32_t PixelValue(const std::uint8_t* p) {
  // Bytes 0x33, 0x22, 0x11 give 0x112233. The casts come before the shifts so that the work is
  // done in unsigned 32 bits.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

}  // namespace

bool HeadlessHost::CreateWindow(const WindowParams& params) {
  // A refused creation returns before anything is touched, so an earlier window's state and frame
  // stay as they were.
  if (failCreate_) return false;
  params_ = params;
  hasWindow_ = true;
  shown_ = false;
  minimised_ = false;
  fullScreen_ = false;
  winW_ = std::max(params.width, 0);
  winH_ = std::max(params.height, 0);
  ClearFrame();
  return true;
}

void HeadlessHost::ClearFrame() {
  frameW_ = winW_;
  frameH_ = winH_;
  const auto colour = std::uint32_t(params_.backgroundColor);
  frame_.resize(std::size_t(frameW_) * std::size_t(frameH_) * 3);
  for (std::size_t i = 0; i < frame_.size(); i += 3) {
    frame_[i] = std::uint8_t(colour);
    frame_[i + 1] = std::uint8_t(colour >> 8);
    frame_[i + 2] = std::uint8_t(colour >> 16);
  }
}

void HeadlessHost::DestroyWindow() {
  // Only the flags change: the frame, parameters and position outlive the window and can still be
  // read. No message is queued.
  hasWindow_ = false;
  shown_ = false;
  fullScreen_ = false;
}

void HeadlessHost::ClientSize(int& w, int& h) const {
  // A minimised window reports 0 x 0 while winW_ and winH_ keep the real size for Restore.
  if (!hasWindow_ || minimised_) {
    w = h = 0;
    return;
  }
  w = winW_;
  h = winH_;
}

void HeadlessHost::SetWindowRect(int x, int y, int w, int h) {
  ++rectCalls_;
  winX_ = x;
  winY_ = y;
  if (w > 0) winW_ = w;
  if (h > 0) winH_ = h;
  shown_ = true;
  // A pure move keeps the pixels; a new size wipes them to the background colour. No Size message
  // is queued here.
  if (winW_ != frameW_ || winH_ != frameH_) ClearFrame();
}

void HeadlessHost::WindowPosition(int& x, int& y) const {
  x = winX_;
  y = winY_;
}

void HeadlessHost::Minimise() {
  minimised_ = true;
  foreground_ = false;
  // The Activate and Size messages carry no state, so whoever takes them has to ask IsForeground
  // and ClientSize.
  translator_.FocusLost();
  translator_.Resized();
}

void HeadlessHost::Restore() {
  minimised_ = false;
  foreground_ = true;
  translator_.FocusGained();
  translator_.Resized();
}

bool HeadlessHost::EnterFullScreen() {
  if (!hasWindow_ || !fullScreenAvailable_) return false;
  fullScreen_ = true;
  return true;
}

void HeadlessHost::LeaveFullScreen() { fullScreen_ = false; }

void HeadlessHost::Schedule(std::uint32_t atMs, std::function<void(HeadlessHost&)> action) {
  scheduled_.push_back(Scheduled{atMs, std::move(action)});
}

HeadlessHost::Scheduled* HeadlessHost::NextScheduled() {
  Scheduled* next = nullptr;
  const std::uint32_t now = Milliseconds();
  for (Scheduled& s : scheduled_) {
    // The signed difference orders times across the wrap: at now 0xFFFFFFF0, an action at
    // 0xFFFFFFF8 is 8 ms away and one at 0x10 is 32 ms away. Overdue actions are negative and come
    // first. The strict comparison keeps the earlier entry on a tie.
    if (!next || static_cast<std::int32_t>(s.at - now) < static_cast<std::int32_t>(next->at - now)) next = &s;
  }
  return next;
}

void HeadlessHost::RunDueActions() {
  // Read once, so an action that advances the clock makes no later action due in this pass. One
  // that schedules another at or before this time does get it run in the same loop.
  const std::uint32_t now = Milliseconds();
  for (Scheduled* s = NextScheduled(); s && static_cast<std::int32_t>(s->at - now) <= 0; s = NextScheduled()) {
    // The action is moved out and its entry erased before the call, because it may call Schedule,
    // which can reallocate the vector and leave `s` dangling.
    auto action = std::move(s->action);
    scheduled_.erase(scheduled_.begin() + (s - scheduled_.data()));
    action(*this);
  }
}

std::optional<Message> HeadlessHost::NextMessage(int timeoutMs) {
  // Due actions run first, so that input they feed can be delivered by this very call.
  RunDueActions();
  if (auto m = translator_.Pop()) return m;
  if (timeoutMs == kNoDeadline) {
    ++endlessWaits_;
    const Scheduled* s = NextScheduled();
    if (s == nullptr) return Message{MessageType::Quit, kNothingCanCome};
    // An outside clock is not moved, so the result can then be empty even for a wait without a
    // deadline.
    if (!clockSource_) now_ = s->at;  // sleeps until the scheduled input
    RunDueActions();
    return translator_.Pop();
  }
  if (clockSource_) return std::nullopt;
  const auto wait = static_cast<std::int32_t>(std::max(timeoutMs, 0));
  // At 100 with a timeout of 16, an action at 110 stops the clock at 110 and the rest of the wait
  // is not spent; one at 120 is out of reach, and the clock goes to 116.
  if (const Scheduled* s = NextScheduled(); s && static_cast<std::int32_t>(s->at - now_) <= wait) {
    now_ = s->at;  // wakes for the scheduled input
    RunDueActions();
    return translator_.Pop();
  }
  now_ += std::uint32_t(wait);
  return std::nullopt;
}

void HeadlessHost::CursorPos(int& x, int& y) const {
  x = cursorX_;
  y = cursorY_;
}

std::uint32_t HeadlessHost::Milliseconds() const { return clockSource_ ? clockSource_() : now_; }

void HeadlessHost::Present(const PixelRegion& region, int x, int y) {
  if (!hasWindow_ || region.topRow == nullptr) return;
  // Counted before clipping: a present wholly outside the frame raises this count but adds no
  // pixels.
  ++presentCount_;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + region.width, frameW_), y1 = std::min(y + region.height, frameH_);
  if (x0 >= x1 || y0 >= y1) return;
  presentedPixels_ += std::int64_t{x1 - x0} * (y1 - y0);
  // The region's rows are kept as they come, three bytes a pixel: a row is one copy.
  const std::size_t bytes = 3 * std::size_t(x1 - x0);
  for (int row = y0; row < y1; ++row) {
    // The source skips what was clipped: with x = -10, x0 is 0 and the copy starts 30 bytes into
    // the row. The signed row offset lets a negative stride walk bottom-up pictures.
    const std::uint8_t* src = region.topRow + std::ptrdiff_t(row - y) * region.stride + 3 * (x0 - x);
    std::memcpy(frame_.data() + 3 * (std::size_t(row) * std::size_t(frameW_) + std::size_t(x0)), src, bytes);
  }
}

int HeadlessHost::PixelAt(int x, int y) const {
  // A pixel has 24 bits, so -1 cannot be mistaken for a colour.
  if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return -1;
  return int(PixelValue(frame_.data() + 3 * (std::size_t(y) * std::size_t(frameW_) + std::size_t(x))));
}

std::vector<std::uint32_t> HeadlessHost::Frame() const {
  std::vector<std::uint32_t> pixels(frame_.size() / 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = PixelValue(frame_.data() + 3 * i);
  return pixels;
}

void HeadlessHost::DesktopSize(int& w, int& h) const {
  w = desktopW_;
  h = desktopH_;
}

bool HeadlessHost::MessageBox(const std::string& caption, const std::string& text) {
  boxes_.push_back(Box{caption, text});
  return true;
}

bool HeadlessHost::OpenUrl(const std::string& url) {
  // A refused address is not recorded either.
  if (!IsOpenableUrl(url)) return false;
  urls_.push_back(url);
  return true;
}

void HeadlessHost::Key(int key, int modifiers) {
  // Return gives KeyDown, Char 13, KeyUp. The release passes the same modifiers, so after Key('A',
  // kCtrl) the translator still holds Ctrl.
  translator_.KeyDown(key, modifiers);
  translator_.KeyUp(key, modifiers);
}

void HeadlessHost::Click(int x, int y) { Press(1, 1, x, y); }

void HeadlessHost::DoubleClick(int x, int y) {
  Press(1, 1, x, y);
  // The whole sequence is LButtonDown, LButtonUp, LButtonDblClk, LButtonUp.
  Press(1, 2, x, y);
}

void HeadlessHost::RightClick(int x, int y) { Press(3, 1, x, y); }

void HeadlessHost::Press(int button, int clicks, int x, int y) {
  // A press where the cursor already stands queues no MouseMove.
  if (x != cursorX_ || y != cursorY_) MoveMouse(x, y);
  translator_.ButtonDown(button, clicks, x, y);
  translator_.ButtonUp(button, x, y);
}

void HeadlessHost::MoveMouse(int x, int y) {
  SetCursorPos(x, y);
  translator_.MouseMove(x, y);
}

HeadlessHost& InstallHeadless() {
  InstallHeadlessAudio();
  auto fresh = std::make_unique<HeadlessHost>();
  HeadlessHost& ref = *fresh;
  // The previous host returned here is dropped at once, which ends references to it. `ref` stays
  // valid through the move, until another host replaces this one.
  InstallHost(std::move(fresh));
  return ref;
}

}  // namespace platform
