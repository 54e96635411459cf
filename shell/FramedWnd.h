// AFramedWnd: the base of every modal dialog, its items, the fly-away close and the dismiss and rebuild.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/Parts.h"

class AClipString;

enum FramedState : std::uint8_t {
  kFramedClosing = 1,
  kFramedActive = 2,
  kFramedClosed = 3,
  kFramedDismissing = 4,
  kFramedDismissed = 5,
};

class AFramedWnd : public OEngine {
 public:
  AFramedWnd(OWindow* owner, int x, int y, int w, int h, AClipString* title = nullptr,
             AClipString* ok = nullptr, AClipString* cancel = nullptr);
  ~AFramedWnd() override;

  void Tick(int elapsedMs) override;
  bool AtRest() override;
  OClipControl* OnLButtonDown(int x, int y) override;
  OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  void OnClick(OClipButton* button) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  void Close(int result) override;

  virtual bool Init();
  virtual void SetTitle(AClipString* title);
  virtual void OnOk();
  virtual void OnCancel();
  virtual void CreateContents();
  virtual void AddItem(AClipString* item);
  virtual void OnItem(AClipString* item);
  virtual void RemoveItem(AClipString* item);
  virtual void DeleteItems();
  virtual void Finish(int result);
  virtual void OnClosed();

  void Dismiss();
  void Rebuild();
  void ShowAllObjects();
  void HideAllObjects();

  // A new item of the dialog's conventions: depth -10, flying in, the shared spark clip, spacing 0.
  AClipString* MakeItem(OClip* font, int x, int y, const char* text, bool clickable, bool hoverJitter);

  OClip* frameClip = nullptr;
  AClipString* okItem = nullptr;
  AClipString* cancelItem = nullptr;
  AClipString* titleItem = nullptr;
  int closeResult = 0;
  std::vector<AClipString*> items;
  AClipString* pendingItem = nullptr;
  std::uint8_t state = kFramedActive;

 protected:
  // What the dialog ticks besides its items (a scrolling view): Tick ticks them after the items
  // and AtRest asks them too.
  OParts parts;
};
