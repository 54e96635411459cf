// OWindow: the program's one top-level window and its frame loop, with ShowError and OpenUrl.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Bitmap.h"
#include "platform/Host.h"

// The modifier word passed with every key and character.
enum KeyModifiers : int { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

class OWindow {
 public:
  OWindow() = default;
  OWindow(const OWindow&) = delete;
  OWindow& operator=(const OWindow&) = delete;
  virtual ~OWindow() = default;

  // --- operations the window calls (all do nothing unless stated) ---
  virtual bool OnCreate() { return false; }  // so a bare OWindow cannot be created
  virtual void OnDestroy() {}
  virtual void OnCloseRequest();  // sets closeConfirmed, then Close
  virtual void OnActivate() {}
  virtual void OnTick(int /*elapsedMs*/) {}
  // A message ended a wait without a deadline: the ticks stood still for restedMs beyond the one
  // period the next tick gets. Called before that message is handled, for clocks that count the
  // time whether or not anything moves.
  virtual void OnWoken(int /*restedMs*/) {}
  virtual void OnPaint(int /*unused*/) {}
  virtual void OnMouseMove(int /*x*/, int /*y*/) {}
  virtual void OnLButtonDown(int /*x*/, int /*y*/) {}
  virtual void OnRButtonDown(int /*x*/, int /*y*/) {}
  virtual void OnLButtonUp(int /*x*/, int /*y*/) {}
  virtual void OnRButtonUp(int /*x*/, int /*y*/) {}
  virtual void OnLButtonDblClk(int /*x*/, int /*y*/) {}
  virtual void OnKeyDown(int /*key*/, int /*modifiers*/) {}
  virtual void OnKeyUp(int /*key*/, int /*modifiers*/) {}
  virtual void OnChar(int /*ch*/, int /*modifiers*/) {}
  virtual void OnSize() {}
  virtual void OnCommand(void* /*child*/) {}  // reserved for child controls; nothing calls it
  virtual void ShowRestored(bool restore);    // restores the window when true, minimises it when false

  // --- window ---
  // Makes the window (the host's window stands in for the registered class and the created
  // window); false, after an "Error" message box, when either step fails or OnCreate refuses.
  bool Create(const char* windowTitle, const char* className, int w, int h, int show);
  void Show();
  // The frame loop: dispatches messages and ticks; returns the exit code of the quit message.
  int Run();
  void Close();
  // Hands one message to the window, as the window procedure does.
  void HandleMessage(const platform::Message& m);

  void SetTickPeriod(int ms) { tickPeriod = ms; }
  int GetTickPeriod() const { return tickPeriod; }
  void SetPosition(int newX, int newY, int w, int h);
  void GetCursorPos(int& cx, int& cy) const;
  void GetScreenSize(int& w, int& h) const;
  void DrawBitmap(OBitmap* picture, int atX, int atY, const RECT* source = nullptr);
  // At most n characters of the clipboard's text into buffer, which holds n + 1 bytes.
  void GetClipboardText(char* buffer, int n) const;
  int GetModifiers() const;
  bool SetFullScreen();
  bool SetWindowed();

  // --- state ---
  int width = 0;  // client size, also the size to restore
  int height = 0;
  int x = 0;  // position to restore (screen coordinates)
  int y = 0;
  std::string title;  // at most 1023 characters
  int backgroundColor = 0xFFFFFF;
  bool noCaption = false;
  bool fixedSize = false;
  // The clip file of the class's icons: its first frame the large icon, its second the small one.
  // Empty, or a file that does not load: the window has the window manager's own icon.
  std::string iconFile;
  platform::Host* hwnd = nullptr;  // the host holding the window, while it exists
  int tickPeriod = 100;
  bool closeConfirmed = false;
  platform::Host* dc = nullptr;  // where DrawBitmap presents while painting
  int showCommand = 0;
  std::uint32_t lastTickTime = 0;
  bool outsidePaint = true;
  int backgroundBrush = -1;  // the background in platform order (0x00BBGGRR) from Create to the end of Run
  bool directDraw = false;   // the display switch is set up
  bool fullScreen = false;
  bool restorePending = false;

  // Nothing is awake: no tick would change anything until a message comes. The window's own answer
  // is false; the application asks its current screen.
  virtual bool AtRest() { return false; }

  // Ticks in a row that presented nothing; after kTicksBeforeRest of them the screen is quiet. A
  // quiet window that is at rest (AtRest) waits for the next message without a deadline and ticks
  // again from that message on; one that is not wakes once every kRestTicks periods (a later
  // change shows at most that late).
  static constexpr int kTicksBeforeRest = 10;
  static constexpr int kRestTicks = 4;
  int idleTicks = 0;
  bool asleep = false;  // quiet and at rest after the last tick: the loop waits without a deadline
  std::uint64_t presents = 0;  // pictures presented by DrawBitmap

 private:
  void TickAndWatch(int elapsedMs);
};

// Shows a formatted text of at most 1023 characters in a message box with an empty caption
// (on standard error when no box can be shown) and returns when it is closed.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens a web address in the default browser. Only http:// and https:// addresses are opened.
void OpenUrl(const char* target);
