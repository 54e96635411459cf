// The SDL window host of the real program: window, input, presenting, desktop services.
#include <SDL.h>
// The window's real size on an X server, which SDL does not report when no window manager
// acted on a full-screen request.
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/BoxCopy.h"
#include "platform/ComposeTable.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/MessageTranslator.h"

namespace platform {

namespace {

// Errors the X server reports for a window that no longer exists: SDL may still wake a window
// from another thread while the main thread destroys it, and Xlib's default handler would end the
// process (exit code 1) for that harmless late request. Every other error goes to the handler
// that was in force before.
XErrorHandler previousXErrorHandler = nullptr;

extern "C" int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  if (InBoxCopy()) _exit(1);  // Xlib's own handler would run the program's exit-time clean-up
  return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// Set once the connection to the X server is lost (the server ended or the link broke). Xlib's
// own handling would end the process from inside whatever call noticed it; the static
// destructors that then run would wait forever on the dead connection for replies. Instead the
// call returns, nothing more is asked of the server, and the program closes as usual (saving
// what a close saves) with exit code 1.
std::atomic<bool> displayLost{false};
// The process's exit code after a lost connection.
constexpr int kDisplayLostExitCode = 1;

extern "C" int OnXIOError(Display*) {
  // The copy that shows a message box ends at once: Xlib's exit would run the program's
  // exit-time clean-up in it.
  if (InBoxCopy()) _exit(1);
  if (!displayLost.exchange(true)) std::fputs("tilebox: the connection to the X server was lost\n", stderr);
  return 0;
}

// Called after OnXIOError in place of Xlib's exit: returning lets the failed call return.
extern "C" void OnXIOErrorExit(Display*, void*) {}

void InstallXErrorHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Installed before SDL opens its display, so SDL's own handler passes errors on to this one
  // and puts it back when video ends.
  previousXErrorHandler = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
}

// Set by SIGTERM, SIGINT and SIGHUP (the terminal closed); the host turns it into a close request.
// The handler may run on any thread. A signal that comes while the close runs asks for the same
// close and changes nothing: a closing terminal sends SIGHUP twice within a few milliseconds (the
// shell passes its hang-up on to its job, and the terminal hangs up its foreground group).
std::atomic<int> closeSignal{0};  // the first close signal's number, 0 before one came
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets it");
bool closeSignalDelivered = false;  // once per process, whichever host takes it

// The way out of a close that hangs: a timer set by the first close signal ends the process this
// long after it, as the signal's default action would. A normal close takes a fraction of a second.
constexpr int kCloseDeadlineSeconds = 10;
// The timer's own signal, a real-time one that nothing else uses.
int DeadlineSignal() { return SIGRTMIN + 3; }
timer_t closeDeadline{};
std::atomic<pid_t> closeDeadlineOwner{0};  // the process the timer belongs to (a fork has none)

void ArmCloseDeadline(int seconds) {
  if (closeDeadlineOwner.load() != getpid()) return;
  itimerspec when{};
  when.it_value.tv_sec = seconds;
  timer_settime(closeDeadline, 0, &when, nullptr);
}

extern "C" void OnCloseDeadline(int) {
  const int sig = closeSignal.load();
  if (sig == 0) return;
  static const char kSaid[] = "tilebox: the close did not end within its time after the signal; ended at once\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The wait for events watches this pipe beside the X connection: a byte written to it (which a
// signal handler may do) wakes the wait, which then looks at the close signal. Nothing but the
// main thread touches the X connection, so a server that goes away is met there alone (another
// thread that met it would end the process through Xlib's exit, before anything is saved).
int wakePipe[2] = {-1, -1};

void WakeTheWait() {
  if (wakePipe[1] < 0) return;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);  // a full pipe has a wake-up waiting
  errno = saved;
}

extern "C" void OnCloseSignal(int sig) {
  int none = 0;
  if (!closeSignal.compare_exchange_strong(none, sig)) return;  // the close asked for already runs
  ArmCloseDeadline(kCloseDeadlineSeconds);
  CloseShownBoxes();  // a box waiting for its OK closes as the OK would
  WakeTheWait();
}

void InstallSignalHandlers() {
  static bool installed = false;
  if (!installed) pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK);
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
  if (closeDeadlineOwner.load() != getpid()) {
    struct sigaction deadline {};
    deadline.sa_handler = OnCloseDeadline;
    sigemptyset(&deadline.sa_mask);
    sigaction(DeadlineSignal(), &deadline, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = DeadlineSignal();
    if (timer_create(CLOCK_MONOTONIC, &event, &closeDeadline) == 0) closeDeadlineOwner = getpid();
  }
}

// SDL keycodes to the virtual-key numbers the screens compare with. Letters and digits are
// handled by range; keypad keys depend on Num Lock and are handled apart.
struct KeyEntry {
  SDL_Keycode sdl;
  int vk;
};
constexpr KeyEntry kKeyTable[] = {
    {SDLK_BACKSPACE, 8},    {SDLK_TAB, 9},          {SDLK_RETURN, 13},     {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},      {SDLK_RSHIFT, 16},      {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},        {SDLK_RALT, 18},        {SDLK_PAUSE, 19},      {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},      {SDLK_SPACE, 32},       {SDLK_PAGEUP, 33},     {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},         {SDLK_HOME, 36},        {SDLK_LEFT, 37},       {SDLK_UP, 38},
    {SDLK_RIGHT, 39},       {SDLK_DOWN, 40},        {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},      {SDLK_LGUI, 91},        {SDLK_RGUI, 92},       {SDLK_APPLICATION, 93},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},   {SDLK_KP_MINUS, 109},  {SDLK_KP_DIVIDE, 111},
    {SDLK_F1, 112},         {SDLK_F2, 113},         {SDLK_F3, 114},        {SDLK_F4, 115},
    {SDLK_F5, 116},         {SDLK_F6, 117},         {SDLK_F7, 118},        {SDLK_F8, 119},
    {SDLK_F9, 120},         {SDLK_F10, 121},        {SDLK_F11, 122},       {SDLK_F12, 123},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},      {SDLK_MINUS, 189},      {SDLK_PERIOD, 190},    {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},  {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};
// Keypad 0-9 and the decimal key: with Num Lock on, and with it off.
constexpr SDL_Keycode kKeypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4, SDLK_KP_5,
                                   SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9, SDLK_KP_PERIOD};
constexpr int kKeypadNumLock[] = {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 110};
constexpr int kKeypadNoNumLock[] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33, 46};

int VirtualKey(SDL_Keycode key, Uint16 mod) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  for (std::size_t i = 0; i < std::size(kKeypad); ++i) {
    if (kKeypad[i] == key) return (mod & KMOD_NUM) ? kKeypadNumLock[i] : kKeypadNoNumLock[i];
  }
  for (const KeyEntry& e : kKeyTable) {
    if (e.sdl == key) return e.vk;
  }
  return 0;
}

int ModifierWord(Uint16 mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= kShift;
  if (mod & KMOD_CTRL) m |= kCtrl;
  if (mod & KMOD_ALT) m |= kAlt;
  return m;
}

std::string ToUtf8(const std::string& latin1) {
  std::string out;
  Latin1ToUtf8(latin1, out);
  return out;
}

// The video drivers that show something to a person. Left to itself SDL falls back to its
// off-screen driver when there is no display, and the program would run unseen; it should
// report that it cannot create its window instead. Naming a driver in SDL_VIDEODRIVER still
// chooses any driver.
std::string DisplayDrivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list.empty() ? "none" : list;  // an empty list would let SDL try every driver
}

// The window's X server connection, or false under other window systems.
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// False when the X server runs no window manager that could make the window full screen;
// true under other window systems, where SDL's own account is taken.
bool CanFillDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

// Gives the window its icons. SDL sets one picture per window, the large one; under X the window
// manager's property is then written with every size, so that a task bar and a title bar each take
// the one that suits them.
void SetIcons(SDL_Window* window, const std::vector<WindowIcon>& icons) {
  if (icons.empty() || icons.front().argb.empty()) return;
  const WindowIcon& large = icons.front();
  std::vector<std::uint32_t> pixels = large.argb;
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), large.width, large.height, 32,
                                                                large.width * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  SDL_SysWMinfo info;
  if (icons.size() < 2 || !X11Info(window, info)) return;
  // The property's format 32 is a C long per value on the client side: width, height, then the pixels.
  std::vector<unsigned long> property;
  for (const WindowIcon& icon : icons) {
    if (icon.width <= 0 || icon.height <= 0 || icon.argb.size() != std::size_t(icon.width) * std::size_t(icon.height))
      continue;
    property.push_back(static_cast<unsigned long>(icon.width));
    property.push_back(static_cast<unsigned long>(icon.height));
    property.insert(property.end(), icon.argb.begin(), icon.argb.end());
  }
  Display* display = info.info.x11.display;
  const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, info.info.x11.window, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(property.data()), static_cast<int>(property.size()));
  XFlush(display);
}

// True when the window really has the size w x h on the X server; true as well under other
// window systems.
bool WindowHasSize(SDL_Window* window, int w, int h) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth)) {
    return true;
  }
  return int(width) == w && int(height) == h;
}

// Which pixel of the picture each pixel of the letter-boxed display shows, as SDL's scaled blit
// of the whole picture chooses it: learnt from that blit itself, for the picture's size, the box
// and the two pixel formats, so that a part scaled alone is the same as that part of the whole.
class ScaleMap {
 public:
  // True when the map was learnt for these surfaces and this box.
  bool Fits(const SDL_Surface* picture, const SDL_Surface* display, const SDL_Rect& box) const {
    return valid_ && picture->w == pictureW_ && picture->h == pictureH_ && display->format->format == displayFormat_ &&
           picture->format->format == pictureFormat_ && box.x == box_.x && box.y == box_.y && box.w == box_.w &&
           box.h == box_.h;
  }

  // Scales a picture whose pixels are their own places (x + 4096 y) the way the whole picture
  // is shown, and reads back which one each display pixel took. False (and no map) where the two
  // formats are not the same 32-bit one, or the blit's choice is not one column per display
  // column and one row per display row.
  bool Learn(const SDL_Surface* picture, const SDL_Surface* display, const SDL_Rect& box) {
    valid_ = false;
    if (picture->format->format != display->format->format || picture->format->BytesPerPixel != 4 ||
        picture->w > kPlaces || picture->h > kPlaces || box.w <= 0 || box.h <= 0) {
      return false;
    }
    SDL_Surface* places = SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, picture->format->format);
    SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, display->format->format);
    bool learnt = places && shown;
    if (learnt) {
      for (int y = 0; y < picture->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(places->pixels) + std::ptrdiff_t(y) * places->pitch);
        for (int x = 0; x < picture->w; ++x) row[x] = Uint32(x) | Uint32(y) << 12;
      }
      SDL_Rect whole{0, 0, box.w, box.h};
      learnt = SDL_BlitScaled(places, nullptr, shown, &whole) == 0;
    }
    if (learnt) {
      const auto at = [shown](int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(shown->pixels) + std::ptrdiff_t(y) * shown->pitch)[x] &
               0xFFFFFFu;
      };
      columns_.resize(std::size_t(box.w));
      rows_.resize(std::size_t(box.h));
      for (int x = 0; x < box.w; ++x) columns_[std::size_t(x)] = int(at(x, 0) % kPlaces);
      for (int y = 0; y < box.h; ++y) rows_[std::size_t(y)] = int(at(0, y) / kPlaces);
      // Every display pixel must be its column's and its row's, and the choice must never go back.
      for (int y = 0; y < box.h && learnt; ++y) {
        learnt = rows_[std::size_t(y)] < picture->h && (y == 0 || rows_[std::size_t(y)] >= rows_[std::size_t(y - 1)]);
        for (int x = 0; x < box.w && learnt; ++x) {
          learnt = at(x, y) == (Uint32(columns_[std::size_t(x)]) | Uint32(rows_[std::size_t(y)]) << 12);
        }
      }
      for (int x = 1; x < box.w && learnt; ++x) learnt = columns_[std::size_t(x)] >= columns_[std::size_t(x - 1)];
      learnt = learnt && columns_.back() < picture->w;
    }
    SDL_FreeSurface(places);
    SDL_FreeSurface(shown);
    if (!learnt) return false;
    pictureW_ = picture->w;
    pictureH_ = picture->h;
    pictureFormat_ = picture->format->format;
    displayFormat_ = display->format->format;
    box_ = box;
    valid_ = true;
    return true;
  }

  // Draws the display pixels that show the picture's rectangle r (Fits holds); the display's
  // rectangle drawn.
  SDL_Rect Scale(const SDL_Surface* picture, SDL_Surface* display, const SDL_Rect& r) const {
    const auto span = [](const std::vector<int>& from, int lo, int hi) {  // display indices showing [lo, hi)
      const auto first = std::lower_bound(from.begin(), from.end(), lo);
      const auto end = std::lower_bound(first, from.end(), hi);
      return std::pair{int(first - from.begin()), int(end - from.begin())};
    };
    const auto [x0, x1] = span(columns_, r.x, r.x + r.w);
    const auto [y0, y1] = span(rows_, r.y, r.y + r.h);
    if (x0 >= x1 || y0 >= y1) return SDL_Rect{0, 0, 0, 0};
    for (int y = y0; y < y1; ++y) {
      const auto* src = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(picture->pixels) +
                                                        std::ptrdiff_t(rows_[std::size_t(y)]) * picture->pitch);
      auto* dst = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(display->pixels) +
                                            std::ptrdiff_t(box_.y + y) * display->pitch) + box_.x;
      for (int x = x0; x < x1; ++x) dst[x] = src[columns_[std::size_t(x)]];
    }
    return SDL_Rect{box_.x + x0, box_.y + y0, x1 - x0, y1 - y0};
  }

 private:
  static constexpr int kPlaces = 4096;  // a place's column in the low 12 bits, its row above
  bool valid_ = false;
  int pictureW_ = 0, pictureH_ = 0;
  Uint32 pictureFormat_ = 0, displayFormat_ = 0;
  SDL_Rect box_{};
  std::vector<int> columns_;  // of each display column in the box, the picture's column
  std::vector<int> rows_;     // of each display row in the box, the picture's row
};

class SdlHost final : public Host {
 public:
  SdlHost() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A second press counts as a double click only close to the first, in time and place, as
    // on the desktops the screens were made for; SDL's own radius of 32 pixels would turn quick
    // clicks on neighbouring tiles into double clicks.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // Under X servers without direct rendering the accelerated window surface goes through
    // software OpenGL, which costs far more than the plain shared-memory surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    PrepareBoxCopies();
    InstallSignalHandlers();
    IgnoreFileSizeSignal();  // before anything is written
  }

  ~SdlHost() override {
    StopWaker();
    ArmCloseDeadline(0);  // the close is over as far as the host goes
    DestroyWindow();
    if (videoReady_ && !displayLost) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool CreateWindow(const WindowParams& params) override {
    if (window_) return false;
    if (!EnsureVideo()) {
      windowFailure_ = SDL_GetError();
      return false;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (params.noCaption) flags |= SDL_WINDOW_BORDERLESS;
    if (!params.fixedSize) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(ToUtf8(params.title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(params.width, 1), std::max(params.height, 1), flags);
    if (!window_) {
      windowFailure_ = SDL_GetError();
      return false;
    }
    SDL_SysWMinfo info;
    if (X11Info(window_, info)) {
      xDisplay_ = info.info.x11.display;
      StopWaker();  // the wait watches the pipe itself from now on
      XSetIOErrorExitHandler(xDisplay_, OnXIOErrorExit, nullptr);
    }
    SetIcons(window_, params.icons);
    background_ = params.backgroundColor & 0xFFFFFF;
    logicalW_ = params.width;
    logicalH_ = params.height;
    minimised_ = false;
    fullScreen_ = false;
    // The surface is made when first drawn into or shown: the window is sized again before that
    // (the intro's window is smaller), and a surface made now would be made again.
    backgroundPending_ = true;
    return true;
  }

  void DestroyWindow() override {
    pendingRects_.clear();
    if (logical_) {
      SDL_FreeSurface(logical_);
      logical_ = nullptr;
    }
    if (window_) {
      if (!displayLost) SDL_DestroyWindow(window_);  // on a lost display SDL would wait for the unmap forever
      window_ = nullptr;
    }
    fullScreen_ = false;
  }

  bool HasWindow() const override { return window_ != nullptr; }
  std::string WindowFailure() const override { return windowFailure_; }

  void ShowWindow() override {
    if (!Live()) return;
    SDL_ShowWindow(window_);
    if (Surface()) SDL_UpdateWindowSurface(window_);
  }

  void ClientSize(int& w, int& h) const override {
    w = h = 0;
    if (!window_ || minimised_) return;
    if (fullScreen_) {
      w = logicalW_;
      h = logicalH_;
      return;
    }
    SDL_GetWindowSize(window_, &w, &h);
  }

  void SetWindowRect(int x, int y, int w, int h) override {
    if (!Live() || fullScreen_) return;
    FlushPresents();  // a new size makes a new window surface
    SDL_SetWindowPosition(window_, x, y);
    if (w > 0 || h > 0) {
      int cw = 0, ch = 0;
      SDL_GetWindowSize(window_, &cw, &ch);
      logicalW_ = w > 0 ? w : cw;
      logicalH_ = h > 0 ? h : ch;
      if (logicalW_ != cw || logicalH_ != ch) SDL_SetWindowSize(window_, logicalW_, logicalH_);
    }
    if (!minimised_) SDL_ShowWindow(window_);  // showing a minimised window would restore it
  }

  void WindowPosition(int& x, int& y) const override {
    x = y = 0;
    if (window_) SDL_GetWindowPosition(window_, &x, &y);
  }

  void Minimise() override {
    if (Live()) SDL_MinimizeWindow(window_);
  }

  void Restore() override {
    if (Live()) SDL_RestoreWindow(window_);
  }

  bool EnterFullScreen() override {
    if (!Live()) return false;
    if (fullScreen_) return true;
    FlushPresents();
    SDL_Surface* current = Surface();
    if (!current) return false;
    logical_ = SDL_CreateRGBSurfaceWithFormat(0, logicalW_, logicalH_, 32, SDL_PIXELFORMAT_RGB888);
    if (!logical_) return false;
    SDL_BlitSurface(current, nullptr, logical_, nullptr);
    int oldX = 0, oldY = 0;
    SDL_GetWindowPosition(window_, &oldX, &oldY);
    SDL_Rect bounds{};
    bool filled = CanFillDisplay(window_) && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) == 0 &&
                  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (filled) {
      // The window manager applies the request in its own time; without one nothing happens.
      filled = false;
      for (int i = 0; i < 50 && !filled; ++i) {
        SDL_PumpEvents();  // the events stay queued for NextMessage
        filled = WindowHasSize(window_, bounds.w, bounds.h);
        if (!filled) SDL_Delay(10);
      }
      if (!filled) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, logicalW_, logicalH_);
        SDL_SetWindowPosition(window_, oldX, oldY);
      }
    }
    if (!filled) {
      SDL_FreeSurface(logical_);
      logical_ = nullptr;
      return false;
    }
    fullScreen_ = true;
    RedrawFullScreen();
    return true;
  }

  void LeaveFullScreen() override {
    if (!Live() || !fullScreen_) return;
    pendingRects_.clear();  // the picture's own rectangles: the whole picture is shown below
    SDL_SetWindowFullscreen(window_, 0);
    fullScreen_ = false;
    SDL_SetWindowSize(window_, logicalW_, logicalH_);
    if (SDL_Surface* s = Surface()) {
      SDL_BlitSurface(logical_, nullptr, s, nullptr);
      SDL_UpdateWindowSurface(window_);
    }
    SDL_FreeSurface(logical_);
    logical_ = nullptr;
  }

  bool IsForeground() const override {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  std::optional<Message> NextMessage(int timeoutMs) override {
    FlushPresents();  // what was drawn since the last message shows before any wait
    const std::uint32_t start = Milliseconds();
    for (;;) {
      if (closeSignal && !closeSignalDelivered) {
        closeSignalDelivered = true;
        translator_.CloseRequested();
      }
      if (displayLost && !displayLostDelivered_) {
        displayLostDelivered_ = true;
        translator_.Post(Message{MessageType::Quit, kDisplayLostExitCode});
      }
      if (auto m = translator_.Pop()) return m;
      const bool endless = timeoutMs == kNoDeadline;
      const int remaining = endless ? 0 : timeoutMs - int(Milliseconds() - start);
      if (!videoReady_ || displayLost) {
        // No window to wait on: signals are looked at between slices.
        if (!endless && remaining <= 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(endless ? 250 : std::min(remaining, 250)));
        continue;
      }
      SDL_Event e;
      if (SDL_PollEvent(&e)) {
        Translate(e);
        continue;
      }
      if (!endless && remaining <= 0) return translator_.Pop();
      if (!WaitForInput(endless ? -1 : remaining)) {
        // The time ran out and the window system sent nothing since the look above: only what
        // other threads queued with SDL is taken, without another pass over the connection (the
        // next call's look comes right after the tick).
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e);
        return translator_.Pop();
      }
      // The next round tells whether the time ran out, by this clock.
    }
  }

  // Waits until input comes or a signal writes to the wake pipe, at most `timeoutMs` (-1: no
  // deadline), right after a look at the events found none. On an X server the host watches the
  // window's connection and the pipe itself (SDL's own wait does the same on the connection
  // alone); false then tells that the time ran out with nothing come on either. Under other video
  // drivers SDL's wait watches the input, and a thread of the host's turns a byte in the pipe into
  // an event that ends it. True: the caller looks again.
  bool WaitForInput(int timeoutMs) {
    if (xDisplay_ == nullptr) {
      StartWaker();
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, timeoutMs)) Translate(e);
      return true;
    }
    // The flush reads what the server sent meanwhile, which then waits in the library's queue
    // and no longer on the connection.
    XFlush(xDisplay_);
    if (XEventsQueued(xDisplay_, QueuedAlready) > 0) return true;
    pollfd watched[2] = {{ConnectionNumber(xDisplay_), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int ready = poll(watched, wakePipe[0] < 0 ? 1 : 2, timeoutMs);
    if (ready > 0 && watched[1].revents != 0) DrainWakePipe();
    return ready != 0;  // input, a wake-up or an interrupted wait
  }

  static void DrainWakePipe() {
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
  }

  // The waker of SDL's wait: started at the first wait without an X connection, it pushes one
  // event of its own for every wake-up of the pipe (SDL's queue may be filled from any thread).
  void StartWaker() {
    if (waker_.joinable() || wakePipe[0] < 0) return;
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == Uint32(-1)) return;
    waker_ = std::thread([this] {
      while (!wakerStop_.load()) {
        pollfd watched{wakePipe[0], POLLIN, 0};
        if (poll(&watched, 1, -1) <= 0) continue;  // a signal interrupted it
        DrainWakePipe();
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
      }
    });
  }

  void StopWaker() {
    if (!waker_.joinable()) return;
    wakerStop_ = true;
    WakeTheWait();
    waker_.join();
    wakerStop_ = false;
  }

  void PostMessage(const Message& m) override { translator_.Post(m); }
  int Modifiers() const override { return translator_.Modifiers(); }

  void CursorPos(int& x, int& y) const override {
    if (window_ && SDL_GetMouseFocus() == window_) {
      // Over the window: where its own pointer events put it. The desktop's position can lag far
      // behind (it is refreshed only by raw pointer motion, which some X servers never report), and
      // a stale one leaves a word trembling where the pointer was.
      SDL_GetMouseState(&x, &y);
    } else {
      int gx = 0, gy = 0, wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      if (window_) SDL_GetWindowPosition(window_, &wx, &wy);
      x = gx - wx;
      y = gy - wy;
    }
    if (fullScreen_) ToLogical(x, y);
  }

  std::uint32_t Milliseconds() const override {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }

  void Present(const PixelRegion& region, int x, int y) override {
    if (!Live() || !region.topRow) return;
    SDL_Surface* s = fullScreen_ ? logical_ : Surface();
    if (!s) return;
    SDL_Rect r;
    if (CopyInto(s, region, x, y, &r)) QueueRect(r);
  }

  void DesktopSize(int& w, int& h) const override {
    w = h = 0;
    if (!const_cast<SdlHost*>(this)->EnsureVideo()) return;
    SDL_DisplayMode mode;
    const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
      w = mode.w;
      h = mode.h;
    }
  }

  std::string ClipboardText() const override {
    std::string out;
    if (!const_cast<SdlHost*>(this)->EnsureVideo() || !SDL_HasClipboardText()) return out;
    if (char* text = SDL_GetClipboardText()) {
      Utf8ToLatin1(text, out);
      SDL_free(text);
    }
    return out;
  }

  bool MessageBox(const std::string& caption, const std::string& text) override {
    FlushPresents();
    const ShownBox box;
    if (box.Closing()) return false;  // closing on a termination signal: no box waits for an OK
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, ToUtf8(caption).c_str(), ToUtf8(text).c_str(),
                                    window_) == 0;
  }

  bool OpenUrl(const std::string& url) override {
    // SDL hands the address to xdg-open as one argument of its own; no shell is involved.
    return IsOpenableUrl(url) && SDL_OpenURL(url.c_str()) == 0;
  }

 private:
  // A window on a display that is still there: calls that wait for the X server's answer are
  // made only then.
  bool Live() const { return window_ != nullptr && !displayLost; }

  // The window's surface, made by SDL when first asked for and again after a new size; the
  // window's first one is filled with its background, what it shows until something is drawn.
  SDL_Surface* Surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s && backgroundPending_) {
      backgroundPending_ = false;
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, Uint8(background_ >> 16), Uint8(background_ >> 8),
                                          Uint8(background_)));
    }
    return s;
  }

  // The pixels of a present are in the window surface at once; the rectangles reach the X server
  // together, in one update (one round trip) before the next wait for messages, not one update
  // a rectangle. A rectangle inside one already waiting adds nothing; one around others takes
  // their place.
  void QueueRect(const SDL_Rect& r) {
    const auto inside = [](const SDL_Rect& a, const SDL_Rect& b) {  // a inside b
      return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    for (const SDL_Rect& q : pendingRects_) {
      if (inside(r, q)) return;
    }
    std::erase_if(pendingRects_, [&](const SDL_Rect& q) { return inside(q, r); });
    pendingRects_.push_back(r);
  }

  void FlushPresents() {
    if (pendingRects_.empty()) return;
    if (Live() && fullScreen_) {
      PresentScaled();
    } else if (Live()) {
      SDL_UpdateWindowSurfaceRects(window_, pendingRects_.data(), int(pendingRects_.size()));
    }
    pendingRects_.clear();
  }

  // Full screen, the rectangles waiting are the picture's own (in `logical_`): only the part of
  // the display they are scaled to is drawn again and sent, pixel for pixel as the whole picture
  // scaled by SDL shows it. Where that cannot be had the whole picture is scaled once.
  void PresentScaled() {
    SDL_Surface* s = Surface();
    if (!s || !logical_) return;
    const SDL_Rect box = Letterbox(s->w, s->h);
    if (!scaling_.Fits(logical_, s, box) && !scaling_.Learn(logical_, s, box)) {
      RedrawFullScreen();
      return;
    }
    scaledRects_.clear();
    for (const SDL_Rect& r : pendingRects_) {
      const SDL_Rect d = scaling_.Scale(logical_, s, r);
      if (d.w > 0 && d.h > 0) scaledRects_.push_back(d);
    }
    if (!scaledRects_.empty()) SDL_UpdateWindowSurfaceRects(window_, scaledRects_.data(), int(scaledRects_.size()));
  }

  bool EnsureVideo() {
    if (videoReady_) return true;
    if (videoFailed_) return false;
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayDrivers().c_str());
    InstallXErrorHandler();
    // With no session bus named in the environment, the message-bus library that SDL's desktop
    // services use would try to start one (running dbus-launch) in the middle of the video
    // start-up, a tenth of the time to the first picture. Where the desktop has no bus there
    // is none for those services to reach either: SDL is told so for its start-up, which is
    // where it makes its one attempt, and the environment is left as it was for what the
    // program starts later (a web browser).
    const bool noSessionBus = SDL_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (noSessionBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    {
      // The input method that dead keys and the compose key go through reads its compose table
      // as video starts; it is given the part of the system's table that matters to Latin-1 text.
      const TrimmedComposeForStart compose;
      videoReady_ = InitVideo();
    }
    if (noSessionBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    videoFailed_ = !videoReady_;
    return videoReady_;
  }

  // An X server refuses the connections that come while it resets, which it does as its last
  // client leaves: a start at that moment tries again for a while (SDL says only that no driver
  // started). Where no display is named there is nothing to try again.
  static bool InitVideo() {
    constexpr int kAttempts = 40, kPauseMs = 50;
    const char* display = SDL_getenv("DISPLAY");
    for (int attempt = 1;; ++attempt) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
      if (display == nullptr || *display == '\0' || attempt == kAttempts) return false;
      SDL_Delay(kPauseMs);
    }
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
        translator_.KeyDown(VirtualKey(e.key.keysym.sym, e.key.keysym.mod), ModifierWord(e.key.keysym.mod));
        break;
      case SDL_KEYUP:
        translator_.KeyUp(VirtualKey(e.key.keysym.sym, e.key.keysym.mod), ModifierWord(e.key.keysym.mod));
        break;
      case SDL_TEXTINPUT:
        translator_.Text(e.text.text);
        break;
      case SDL_MOUSEMOTION: {
        int x = e.motion.x, y = e.motion.y;
        if (fullScreen_) {
          ToLogical(x, y);
        } else if (!InsideClient(x, y)) {
          break;  // the mouse is not captured: what happens outside belongs to other windows
        }
        translator_.MouseMove(x, y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int x = e.button.x, y = e.button.y;
        if (fullScreen_) {
          ToLogical(x, y);
        } else if (!InsideClient(x, y)) {
          break;
        }
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          translator_.ButtonDown(e.button.button, e.button.clicks, x, y);
        } else {
          translator_.ButtonUp(e.button.button, x, y);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
      case SDL_QUIT:
        translator_.Quit();
        break;
      default:
        break;
    }
  }

  void TranslateWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        translator_.FocusGained();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        translator_.FocusLost();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        translator_.Resized();
        break;
      case SDL_WINDOWEVENT_RESTORED:
        minimised_ = false;
        translator_.Resized();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (fullScreen_) RedrawFullScreen();
        translator_.Resized();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        if (fullScreen_) {
          RedrawFullScreen();
        } else if (window_) {
          SDL_UpdateWindowSurface(window_);
        }
        translator_.Exposed();
        break;
      case SDL_WINDOWEVENT_CLOSE:
        translator_.CloseRequested();
        break;
      default:
        break;
    }
  }

  // One row of blue-green-red pixels as opaque 0xRRGGBB words. Four pixels are twelve bytes:
  // read as three little-endian words they are taken apart with shifts, a third of the loads of
  // one byte at a time.
  static void CopyRow(const std::uint8_t* src, Uint32* dst, int count) {
    int col = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; col + 4 <= count; col += 4, src += 12) {
        std::uint32_t w[3];
        std::memcpy(w, src, sizeof w);
        dst[col] = 0xFF000000u | (w[0] & 0xFFFFFFu);
        dst[col + 1] = 0xFF000000u | w[0] >> 24 | (w[1] & 0xFFFFu) << 8;
        dst[col + 2] = 0xFF000000u | w[1] >> 16 | (w[2] & 0xFFu) << 16;
        dst[col + 3] = 0xFF000000u | w[2] >> 8;
      }
    }
    for (; col < count; ++col, src += 3) {
      dst[col] = 0xFF000000u | Uint32(src[2]) << 16 | Uint32(src[1]) << 8 | Uint32(src[0]);
    }
  }

#if defined(__x86_64__)
  // The same with one byte shuffle for four pixels, where the processor has it (SSSE3). Sixteen
  // bytes are read for every twelve taken, so the last pixels of the row go the plain way.
  __attribute__((target("ssse3"))) static void CopyRowShuffled(const std::uint8_t* src, Uint32* dst, int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int col = 0;
    for (; col + 6 <= count; col += 4, src += 12) {
      const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col), _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
    }
    CopyRow(src, dst + col, count - col);
  }
#endif

  // The row copy this processor does best.
  using RowCopy = void (*)(const std::uint8_t*, Uint32*, int);
  static RowCopy BestRowCopy() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3")) return CopyRowShuffled;
#endif
    return CopyRow;
  }

  // Copies a blue-green-red region into a 32-bit surface at (x, y), clipped; the rectangle
  // written goes to `written`. False when nothing was inside.
  static bool CopyInto(SDL_Surface* s, const PixelRegion& region, int x, int y, SDL_Rect* written = nullptr) {
    if (!s) return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + region.width, s->w), y1 = std::min(y + region.height, s->h);
    if (x0 >= x1 || y0 >= y1) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const bool fast = s->format->BytesPerPixel == 4 && s->format->Rshift == 16 && s->format->Gshift == 8 &&
                      s->format->Bshift == 0;
    static const RowCopy copyRow = BestRowCopy();
    for (int row = y0; row < y1; ++row) {
      const std::uint8_t* src = region.topRow + std::ptrdiff_t(row - y) * region.stride + 3 * (x0 - x);
      auto* dst = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + std::ptrdiff_t(row) * s->pitch);
      if (fast) {
        copyRow(src, dst + x0, x1 - x0);
      } else if (s->format->BytesPerPixel == 4) {
        for (int col = x0; col < x1; ++col, src += 3) dst[col] = SDL_MapRGB(s->format, src[2], src[1], src[0]);
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (written) *written = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
  }

  // While a button is held the X server keeps reporting the mouse outside the window, and SDL
  // clamps those positions to the edge; a window without mouse capture gets none of it. For a
  // position on the edge the pointer's real position tells.
  bool InsideClient(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    if (x > 0 && y > 0 && x < w - 1 && y < h - 1) return true;
    int px = 0, py = 0;
    CursorPos(px, py);
    return px >= 0 && py >= 0 && px < w && py < h;
  }

  // Where the letter-boxed picture lies in the full-screen window.
  SDL_Rect Letterbox(int screenW, int screenH) const {
    if (logicalW_ <= 0 || logicalH_ <= 0) return SDL_Rect{0, 0, screenW, screenH};
    int w = screenW, h = int(std::int64_t(screenW) * logicalH_ / logicalW_);
    if (h > screenH) {
      h = screenH;
      w = int(std::int64_t(screenH) * logicalW_ / logicalH_);
    }
    return SDL_Rect{(screenW - w) / 2, (screenH - h) / 2, w, h};
  }

  void ToLogical(int& x, int& y) const {
    int sw = 0, sh = 0;
    SDL_GetWindowSize(window_, &sw, &sh);
    const SDL_Rect box = Letterbox(sw, sh);
    if (box.w <= 0 || box.h <= 0) return;
    x = std::clamp(int(std::int64_t(x - box.x) * logicalW_ / box.w), 0, logicalW_ - 1);
    y = std::clamp(int(std::int64_t(y - box.y) * logicalH_ / box.h), 0, logicalH_ - 1);
  }

  void RedrawFullScreen() {
    SDL_Surface* s = window_ ? Surface() : nullptr;
    if (!s || !logical_) return;
    SDL_Rect box = Letterbox(s->w, s->h);
    if (box.w != s->w || box.h != s->h) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_BlitScaled(logical_, nullptr, s, &box);
    SDL_UpdateWindowSurface(window_);
  }

  MessageTranslator translator_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* logical_ = nullptr;  // the picture at its own size while full screen
  std::vector<SDL_Rect> pendingRects_;  // presented, not yet sent to the X server (full screen: the picture's)
  std::vector<SDL_Rect> scaledRects_;   // full screen: where those lie on the display, for the update
  ScaleMap scaling_;
  bool videoReady_ = false;
  bool videoFailed_ = false;
  std::string windowFailure_;  // SDL's reason for the last failed CreateWindow
  bool displayLostDelivered_ = false;
  Display* xDisplay_ = nullptr;  // the window's connection to the X server, which the wait watches
  bool backgroundPending_ = false;  // the window's first surface is still to be made and filled
  bool minimised_ = false;
  bool fullScreen_ = false;
  int background_ = 0xFFFFFF;
  int logicalW_ = 0, logicalH_ = 0;
  std::thread waker_;  // wakes SDL's wait where the host cannot watch the connection itself
  std::atomic<bool> wakerStop_{false};
  Uint32 wakeEvent_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost() { return std::make_unique<SdlHost>(); }

}  // namespace platform
