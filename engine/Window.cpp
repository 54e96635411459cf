// OWindow: the program's one top-level window and its frame loop, with ShowError and OpenUrl.
#include "engine/Window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Clip.h"

namespace {

using platform::Message;
using platform::MessageType;

constexpr int kDefaultWidth = 800;  // the size a window gets when asked for none
constexpr int kDefaultHeight = 600;
constexpr std::size_t kMaxTitle = 1023;
constexpr std::size_t kMaxClassName = 256;

// The text on standard error, where it can be read whether or not a box shows (with the
// windowing library's reason, when there is one), then in a message box.
void ReportError(const char* caption, const char* text, const std::string& reason = {}) {
  if (reason.empty()) {
    std::fprintf(stderr, "%s\n", text);
  } else {
    std::fprintf(stderr, "%s (%s)\n", text, reason.c_str());
  }
  platform::host().MessageBox(caption, text);
}

bool IsMinimiseCommand(int show) { return show == 2 || show == 6 || show == 7; }

// The icons of a clip file, one for each of its first two frames (the large, then the small),
// with their transparency; none when the file does not load.
std::vector<platform::WindowIcon> LoadIcons(const std::string& path) {
  std::vector<platform::WindowIcon> icons;
  OClip clip;
  if (path.empty() || !clip.Load(path.c_str())) return icons;
  for (std::size_t i = 0; i < clip.frames.size() && i < 2; ++i) {
    const OBitmap& frame = *clip.frames[i];
    if (!frame.HasPixels()) continue;
    platform::WindowIcon icon;
    icon.width = frame.Width();
    icon.height = frame.Height();
    for (int py = 0; py < icon.height; ++py) {
      for (int px = 0; px < icon.width; ++px) {
        const std::uint32_t alpha = frame.data->mask != nullptr ? 255u - *frame.MaskAt(px, py) : 255u;
        icon.argb.push_back(alpha << 24 | static_cast<std::uint32_t>(frame.GetPixel(px, py)));
      }
    }
    icons.push_back(std::move(icon));
  }
  return icons;
}

}  // namespace

bool OWindow::Create(const char* windowTitle, const char* className, int w, int h, int show) {
  if (w != 0) width = w;
  if (h != 0) height = h;
  showCommand = show;
  backgroundBrush = (backgroundColor & 0x00FF00) | (backgroundColor >> 16 & 0xFF) | (backgroundColor & 0xFF) << 16;

  // The class carries the background, the icons and the double clicks; what can go wrong in
  // registering it is its name.
  if (className == nullptr || className[0] == '\0' || std::strlen(className) > kMaxClassName) {
    ReportError("Error", "Can't register window class");
    return false;
  }
  if (width == 0 || height == 0) {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }

  platform::Host& host = platform::host();
  platform::WindowParams params;
  params.title = windowTitle ? std::string(windowTitle).substr(0, kMaxTitle) : std::string();
  params.width = width;
  params.height = height;
  params.backgroundColor = backgroundColor;
  params.noCaption = noCaption;
  params.fixedSize = fixedSize;
  params.icons = LoadIcons(iconFile);
  if (!host.CreateWindow(params)) {
    ReportError("Error", "Can't create window", host.WindowFailure());
    return false;
  }

  hwnd = &host;
  title = params.title;
  host.ClientSize(width, height);
  if (!OnCreate()) {
    OnDestroy();
    return false;
  }
  return true;
}

void OWindow::Show() {
  if (!hwnd) return;
  hwnd->ShowWindow();
  HandleMessage(Message{MessageType::ShowWindow});
  if (IsMinimiseCommand(showCommand)) {
    hwnd->Minimise();
  } else {
    HandleMessage(Message{MessageType::Paint});
  }
}

void OWindow::HandleMessage(const Message& m) {
  const int mx = m.x & 0xFFFF, my = m.y & 0xFFFF;
  switch (m.type) {
    case MessageType::Create:
    case MessageType::SysCommand:  // moving, maximising and the key menu are swallowed
    case MessageType::Quit:
      break;
    case MessageType::Destroy:
      platform::host().PostMessage(Message{MessageType::Quit, 0});
      break;
    case MessageType::Activate:
      restorePending = true;
      OnActivate();
      break;
    case MessageType::Size: {
      int w = 0, h = 0;
      if (hwnd) hwnd->ClientSize(w, h);
      if (restorePending && w != 0 && h != 0) {
        hwnd->SetWindowRect(x, y, width, height);
        restorePending = false;
      }
      OnSize();
      break;
    }
    case MessageType::Paint:
      outsidePaint = false;
      dc = hwnd;
      OnPaint(0);
      dc = nullptr;
      outsidePaint = true;
      break;
    case MessageType::ShowWindow:
      OnPaint(0);
      break;
    case MessageType::KeyDown:
      OnKeyDown(m.code, GetModifiers());
      break;
    case MessageType::KeyUp:
      OnKeyUp(m.code, GetModifiers());
      break;
    case MessageType::Char:
      OnChar(static_cast<signed char>(m.code & 0xFF), GetModifiers());
      break;
    case MessageType::SysKeyDown:
      if (m.code == platform::vk::F4) {
        if (closeConfirmed) {
          Close();
        } else {
          OnCloseRequest();
        }
      } else if (m.code == platform::vk::Menu) {
        OnKeyDown(platform::vk::Menu, GetModifiers());
      }
      break;
    case MessageType::SysKeyUp:
      if (m.code == platform::vk::Menu) OnKeyUp(platform::vk::Menu, GetModifiers());
      break;
    case MessageType::MouseMove:
      OnMouseMove(mx, my);
      break;
    case MessageType::LButtonDown:
      OnLButtonDown(mx, my);
      break;
    case MessageType::LButtonUp:
      OnLButtonUp(mx, my);
      break;
    case MessageType::LButtonDblClk:
      OnLButtonDblClk(mx, my);
      break;
    case MessageType::RButtonDown:
      OnRButtonDown(mx, my);
      break;
    case MessageType::RButtonUp:
      OnRButtonUp(mx, my);
      break;
    case MessageType::Close:
      // The default handling destroys the window, which posts the quit message.
      if (hwnd) {
        hwnd->DestroyWindow();
        hwnd = nullptr;
        HandleMessage(Message{MessageType::Destroy});
      }
      break;
  }
}

int OWindow::Run() {
  // The millisecond clock needs no raised timer resolution here: the loop waits for the next
  // message or the tick deadline, whichever comes first.
  platform::Host& host = platform::host();
  lastTickTime = host.Milliseconds();
  asleep = false;
  int exitCode = 0;
  for (;;) {
    std::optional<Message> m;
    if (asleep) {
      // Nothing is awake: the wait lasts until a message comes, and the ticks start again from
      // there, the first at once with one period: the time slept is not made up in ticks, only
      // told (OnWoken).
      // A message within one period of the last tick leaves that tick's time as it is: the next
      // tick never comes earlier than one period after the last.
      m = host.NextMessage(platform::kNoDeadline);
      const std::uint32_t woken = host.Milliseconds() - static_cast<std::uint32_t>(tickPeriod);
      const auto rested = static_cast<std::int32_t>(woken - lastTickTime);
      asleep = false;
      if (rested > 0) {
        lastTickTime = woken;
        if (hwnd) OnWoken(rested);
      }
    } else {
      // Messages come first: the wait returns a waiting one at once, and otherwise lasts until
      // the tick is due (a tick already due waits for nothing). One wait a tick, with no poll of
      // its own around it, keeps the calls to the window system to one a tick. While quiet but
      // awake the wait lasts several periods and the ticks it covered then run one after
      // another, each with one period: the same ticks as ever, only fewer wake-ups.
      const bool resting = idleTicks >= kTicksBeforeRest;
      const int wait = resting ? tickPeriod * kRestTicks : tickPeriod;
      const auto sinceTick = static_cast<std::int32_t>(host.Milliseconds() - lastTickTime);
      m = host.NextMessage(std::max(wait - sinceTick, 0));
      if (resting) {
        // Ticks whose time came during the wait run before the message that ended it, as they
        // would have without the long wait.
        while (hwnd && !asleep && static_cast<std::int32_t>(host.Milliseconds() - lastTickTime) >= tickPeriod) {
          lastTickTime += static_cast<std::uint32_t>(tickPeriod);
          TickAndWatch(tickPeriod);
        }
      } else if (!m) {
        const std::uint32_t now = host.Milliseconds();
        const auto elapsed = static_cast<std::int32_t>(now - lastTickTime);
        if (elapsed >= tickPeriod) {
          lastTickTime = now;
          TickAndWatch(elapsed);
        }
      }
    }
    if (!m) continue;
    if (m->type == MessageType::Quit) {
      exitCode = m->code;
      break;
    }
    idleTicks = 0;  // input may start something: the next tick comes on time
    asleep = false;
    if (hwnd || m->type == MessageType::Destroy) HandleMessage(*m);  // messages of a destroyed window are dropped
  }
  OnDestroy();
  backgroundBrush = -1;
  return exitCode;
}

void OWindow::TickAndWatch(int elapsedMs) {
  const std::uint64_t before = presents;
  OnTick(elapsedMs);
  idleTicks = presents == before ? idleTicks + 1 : 0;
  asleep = hwnd != nullptr && idleTicks >= kTicksBeforeRest && AtRest();
}

void OWindow::Close() {
  if (closeConfirmed) {
    HandleMessage(Message{MessageType::Close});
  } else {
    OnCloseRequest();
  }
}

void OWindow::OnCloseRequest() {
  closeConfirmed = true;
  Close();
}

void OWindow::ShowRestored(bool restore) {
  if (!hwnd) return;
  if (restore) {
    hwnd->Restore();
  } else {
    hwnd->Minimise();
  }
}

void OWindow::SetPosition(int newX, int newY, int w, int h) {
  if (fullScreen) return;
  x = newX;
  y = newY;
  if (w != 0) width = w;
  if (h != 0) height = h;
  if (hwnd) hwnd->SetWindowRect(x, y, width, height);
}

void OWindow::GetCursorPos(int& cx, int& cy) const { platform::host().CursorPos(cx, cy); }

void OWindow::GetScreenSize(int& w, int& h) const { platform::host().DesktopSize(w, h); }

void OWindow::DrawBitmap(OBitmap* picture, int atX, int atY, const RECT* source) {
  if (picture == nullptr || !picture->HasPixels()) return;
  platform::Host* target = outsidePaint ? hwnd : dc;
  if (target == nullptr) return;
  const RECT whole{0, 0, picture->Width(), picture->Height()};
  const RECT& r = source ? *source : whole;
  // The copy starts at the rectangle's left and top edges; only what lies inside the picture is read.
  const int left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int right = std::min(r.left + std::abs(r.right - r.left), picture->Width());
  const int bottom = std::min(r.top + std::abs(r.bottom - r.top), picture->Height());
  if (left >= right || top >= bottom) return;
  ++presents;
  const platform::PixelRegion region{picture->PixelAt(left, top), picture->RowStep(), right - left, bottom - top};
  target->Present(region, atX + left, atY + top);
}

void OWindow::GetClipboardText(char* buffer, int n) const {
  if (buffer == nullptr) return;
  const std::string text = platform::host().ClipboardText();
  const std::size_t count = std::min(text.size(), std::size_t(std::max(n, 0)));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

int OWindow::GetModifiers() const { return platform::host().Modifiers(); }

bool OWindow::SetFullScreen() {
  if (directDraw) return true;
  fullScreen = false;
  if (!hwnd || !hwnd->EnterFullScreen()) return false;
  directDraw = true;
  fullScreen = true;
  return true;
}

bool OWindow::SetWindowed() {
  fullScreen = false;
  if (directDraw) {
    if (hwnd) hwnd->LeaveFullScreen();
    directDraw = false;
  }
  if (hwnd) hwnd->SetWindowRect(x, y, width, height);
  return true;
}

void ShowError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ReportError("", text);
}

void OpenUrl(const char* target) {
  if (target) platform::host().OpenUrl(target);
}
