// The platform layer's one interface: window host, messages, clock, presenting and desktop services.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Window messages, as the window procedure's table knows them. Backends turn their native
// events into these (see MessageTranslator), and OWindow maps each to one of its calls.
enum class MessageType {
  Create,
  Destroy,
  Activate,
  Size,
  Paint,
  ShowWindow,
  KeyDown,
  KeyUp,
  Char,
  SysKeyDown,
  SysKeyUp,
  SysCommand,
  MouseMove,
  LButtonDown,
  LButtonUp,
  LButtonDblClk,
  RButtonDown,
  RButtonUp,
  Close,  // the window's close request: the default handling destroys the window
  Quit,   // ends the frame loop; `code` carries the exit code
};

struct Message {
  MessageType type = MessageType::Paint;
  int code = 0;  // key (virtual-key number), character byte (0..255) or exit code
  int x = 0;     // mouse position in client pixels
  int y = 0;
};

// Windows virtual-key numbers the screens compare with.
namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                     Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37,
                     Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, F1 = 112,
                     F3 = 114, F4 = 115, F12 = 123;
}

// Modifier word passed with every key and character.
enum KeyModifier : int { kShift = 1, kCtrl = 2, kAlt = 4 };

// A picture the window manager shows for the window: `width` x `height` pixels, 0xAARRGGBB (alpha
// not premultiplied), rows top to bottom.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

struct WindowParams {
  std::string title;
  int width = 800;
  int height = 600;
  int backgroundColor = 0xFFFFFF;  // 0xRRGGBB
  bool noCaption = false;
  bool fixedSize = false;
  std::vector<WindowIcon> icons;  // the large one first; none: the window manager's own
};

// A region of a 24-bit blue-green-red picture in memory. `topRow` points at the first byte of
// the region's top row; `stride` is the signed distance in bytes from one row to the row below
// (negative for the bottom-up sections of OBitmap).
struct PixelRegion {
  const std::uint8_t* topRow = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
};

// Text style as the text rasterizer sees it (a copy of the engine's TextStyle fields).
struct FontSpec {
  std::string face = "Arial";
  int points = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// NextMessage's timeout for a wait that lasts until a message comes.
inline constexpr int kNoDeadline = -1;

// The window host: one instance, installed at start-up (SDL for the program, headless for tests).
class Host {
 public:
  virtual ~Host() = default;

  // --- window ---
  virtual bool CreateWindow(const WindowParams& params) = 0;
  // Why the last CreateWindow failed, in the windowing library's words; empty when it did not say.
  virtual std::string WindowFailure() const { return {}; }
  virtual void DestroyWindow() = 0;
  virtual bool HasWindow() const = 0;
  virtual void ShowWindow() = 0;
  virtual void ClientSize(int& w, int& h) const = 0;
  // Moves and sizes the window (screen coordinates); w or h of 0 keeps that dimension.
  virtual void SetWindowRect(int x, int y, int w, int h) = 0;
  virtual void WindowPosition(int& x, int& y) const = 0;
  virtual void Minimise() = 0;
  virtual void Restore() = 0;
  // Desktop full screen with the 800 x 600 picture scaled and letter-boxed; false when refused.
  virtual bool EnterFullScreen() = 0;
  virtual void LeaveFullScreen() = 0;
  virtual bool IsForeground() const = 0;

  // --- messages ---
  // The next message, waiting at most `timeoutMs` (0: do not wait; kNoDeadline: until one comes).
  // Empty when none arrived.
  virtual std::optional<Message> NextMessage(int timeoutMs) = 0;
  // Queues a message behind those waiting (the close path posts Destroy and Quit this way).
  virtual void PostMessage(const Message& m) = 0;
  // The modifier keys held when the message last taken was made (all input taken: now), as a
  // KeyModifier word.
  virtual int Modifiers() const = 0;
  virtual void CursorPos(int& x, int& y) const = 0;  // client coordinates

  // --- time ---
  virtual std::uint32_t Milliseconds() const = 0;  // wrapping 32-bit millisecond clock

  // --- presenting ---
  // Copies a picture region into the window with its top-left at (x, y) of the client area.
  virtual void Present(const PixelRegion& region, int x, int y) = 0;

  // --- desktop services ---
  virtual void DesktopSize(int& w, int& h) const = 0;
  virtual std::string ClipboardText() const = 0;  // empty when the clipboard holds no text
  // Shows a modal message box and returns once it is closed; false when none could be shown.
  virtual bool MessageBox(const std::string& caption, const std::string& text) = 0;
  // Opens an http:// or https:// address in the default browser; anything else is refused.
  virtual bool OpenUrl(const std::string& url) = 0;
};

// The installed host. Before one is installed, the SDL host is installed on first use.
Host& host();
// Installs a host and returns the previous one (tests install the headless host).
std::unique_ptr<Host> InstallHost(std::unique_ptr<Host> h);
bool HostInstalled();

// Ends the process with the given code through the fatal-exit hook (tests replace it to observe
// the exit instead). The default hook calls std::exit.
[[noreturn]] void FatalExit(int code);
using FatalExitHook = std::function<void(int)>;  // may throw to unwind back to a test
FatalExitHook SetFatalExitHook(FatalExitHook hook);
// Ends the process at once with the code through the same hook: no exit handlers run and no
// object is destroyed (std::_Exit), so nothing is saved on the way out.
[[noreturn]] void ExitAtOnce(int code);

// Called once at the start of the program: every large block (a picture, a screen's buffer) gets
// a mapping of its own, which goes back to the system when the block is freed.
void KeepLargeBlocksApart();

// True for the addresses OpenUrl may hand on: http:// or https:// with a host, no control bytes.
bool IsOpenableUrl(const std::string& url);

}  // namespace platform
