// ATop10Wnd: the ten best records of the running kind and difficulty, with clearing and publishing.
#pragma once

#include <string>

#include "shell/FramedWnd.h"

class AGameWnd;

class ATop10Wnd : public AFramedWnd {
 public:
  ATop10Wnd(OWindow* owner, int x, int y, int w, int h);
  ~ATop10Wnd() override;

  void Tick(int elapsedMs) override;
  void OnChildClosed(OEngine* child, int result) override;
  void Show(OEngine** currentHolder) override;
  bool Init() override;
  void OnOk() override;
  void OnCancel() override;
  void CreateContents() override;
  void OnItem(AClipString* item) override;

  bool IsEmpty() const;
  void AddRows();
  void ClearKind();
  void Publish();

  // The scrambled form of a payload for family f: three decimal digits per byte of the two check
  // bytes and the text.
  static std::string ScramblePayload(const std::string& text, int family);
  // The publishing address of family f up to the scrambled payload ("" for another family).
  static std::string PublishAddress(int family);
  // The payload of a record: score, kind code, name and the family's suffix.
  static std::string Payload(int family, int kind, int level, int score, const std::string& name);

  AClipString* playItem = nullptr;
  AClipString* publishItem = nullptr;
  AClipString* clearItem = nullptr;
  AClipString* nameLabels[10] = {};
  AClipString* scoreLabels[10] = {};

 private:
  static AGameWnd* Game();
  // The kind key of the running game, and its number (kind x 100 + level).
  static std::string Key();
  static int KeyNumber();
};
