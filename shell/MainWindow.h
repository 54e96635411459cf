// OMainWindow: the application's one window: builds every screen and shared clip, routes events, exits.
#pragma once

#include "engine/Window.h"

class OMainWindow : public OWindow {
 public:
  OMainWindow() = default;
  ~OMainWindow() override;

  // Makes the intro, all the first picture shows; a missing intro picture ends the program.
  bool OnCreate() override;
  // Builds the rest once the intro is on the screen: the shell screen (which reads the settings and
  // starts the music), the button skins, the shared fonts and tiles, the dialogs and the interface
  // sounds. False when a shared font is missing; a missing picture, skin or button ends the program
  // with its message. Does nothing when the shell is built already.
  bool BuildShell();
  void OnDestroy() override;
  void OnActivate() override {}
  void OnTick(int elapsedMs) override;
  bool AtRest() override;
  void OnWoken(int restedMs) override;
  void OnPaint(int unused) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnRButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnRButtonUp(int x, int y) override;
  void OnKeyDown(int key, int modifiers) override;
  void OnKeyUp(int key, int modifiers) override;
  void OnChar(int ch, int modifiers) override;

  bool dragging = false;
  int dragStartX = 0;
  int dragStartY = 0;
};

// Fill and empty the six shared button skins "clp/bt%d.clp"; a missing skin ends the program.
void LoadButtonSkins();
void FreeButtonSkins();

namespace tilebox {

// Builds the dialogs once, in the start-up order, each initialised and with a black background.
void BuildDialogs(OWindow* owner);

// The exit code of a start whose window or shared fonts could not be made.
constexpr int kNoWindowExitCode = 1;

// The program: the window made, shown and run; returns the exit code.
int RunApplication(OMainWindow& window);

}  // namespace tilebox
