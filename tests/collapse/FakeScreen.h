// Doubles for the tile-collapse fields: a screen (which clips stand on it, the stars, the numbers,
// floating numbers, labels and markers it shows), a side-panel caption that records what it shows
// and a sound player that records what it plays.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Clip.h"

#include "games/collapse/FieldScreen.h"
#include "games/collapse/Global.h"

namespace collapse_test {

using SpaceCollapse::ScreenItem;

class FakeScreen : public SpaceCollapse::CFieldScreen {
 public:
  struct Number {
    double x = 0, y = 0;
    int digits = 0;
    int value = 0;
    bool floating = false;
    double rise = 0;
    int depth = 0;
    int transparency = 0;
    int fades = 0;
  };
  struct Label {
    std::string text;
    int x = 0, y = 0, depth = 0;
    bool shown = true;
  };
  struct Marker {
    double x = 0, y = 0;
    int depth = 0;
  };
  // The fake's digits: 20 x 30 pixels each, as the second font's are about.
  static constexpr double kDigitWidth = 20, kDigitHeight = 30;

  // As the engine's screen: a clip with neither frames nor sequences is refused (and counted).
  void AddClip(OClip* clip) override {
    if (clip == nullptr || (clip->frames.empty() && clip->sequences.empty())) {
      ++refused;
      return;
    }
    clips.insert(clip);
  }
  void RemoveClip(OClip* clip) override { clips.erase(clip); }
  void AddStars(const SpaceCollapse::CPiece&, int count, int alphaStep) override {
    stars += count;
    starAlphaStep = alphaStep;
  }
  void Redraw() override { ++redraws; }
  ScreenItem AddNumber(double x, double y, int digits, int value) override {
    numbers[next] = Number{x, y, digits, value};
    return next++;
  }
  void SetNumber(ScreenItem number, int value) override {
    if (numbers.count(number) != 0) numbers[number].value = value;
  }
  ScreenItem AddFloatingNumber(int value, double cellX, double cellY, double areaWidth, double rise,
                               int depth) override {
    const auto place = SpaceCollapse::PlaceFloatingNumber(cellX, cellY, 7 * kDigitWidth, kDigitHeight, areaWidth);
    numbers[next] = Number{place.x, place.y, 7, value, true, rise, depth};
    return next++;
  }
  void FadeNumber(ScreenItem number, int transparency) override {
    if (numbers.count(number) == 0) return;
    numbers[number].transparency = transparency;
    ++numbers[number].fades;
  }
  ScreenItem AddLabel(const std::string& text, int x, int y, int depth) override {
    labels[next] = Label{text, x, y, depth};
    return next++;
  }
  void SetLabel(ScreenItem label, const std::string& text, int x, int y, int depth) override {
    if (labels.count(label) != 0) labels[label] = Label{text, x, y, depth};
  }
  void ShowLabel(ScreenItem label, bool shown) override {
    if (labels.count(label) != 0) labels[label].shown = shown;
  }
  ScreenItem AddBanner(const std::string& text, bool, int x, int y, int depth, bool) override {
    labels[next] = Label{text, x, y, depth, false};
    return next++;
  }
  void ShowBanner(ScreenItem banner, int x, int y, int depth) override {
    if (labels.count(banner) == 0) return;
    Label& label = labels[banner];
    label.x = x;
    label.y = y;
    label.depth = depth;
    label.shown = true;
  }
  void HideBanner(ScreenItem banner) override { ShowLabel(banner, false); }
  std::pair<int, int> BannerSize(ScreenItem banner) override {
    return labels.count(banner) != 0 ? std::pair<int, int>{int(20 * labels[banner].text.size()), 40}
                                     : std::pair<int, int>{0, 0};
  }
  // The shown label or banner of a text, or null.
  const Label* Shown(const std::string& text) const {
    for (const auto& [id, label] : labels) {
      if (label.shown && label.text == text) return &label;
    }
    return nullptr;
  }
  ScreenItem AddMarker(double x, double y, int depth) override {
    markers[next] = Marker{x, y, depth};
    return next++;
  }
  void Remove(ScreenItem item) override {
    numbers.erase(item);
    labels.erase(item);
    markers.erase(item);
  }

  // The number display standing at a place, or null.
  const Number* NumberAt(double x, double y) const {
    for (const auto& [id, number] : numbers) {
      if (!number.floating && number.x == x && number.y == y) return &number;
    }
    return nullptr;
  }
  int FloatingCount() const {
    int count = 0;
    for (const auto& [id, number] : numbers) count += number.floating ? 1 : 0;
    return count;
  }
  // Collector's and Remover's "for this block" value: shown, and its value (-1 when not shown).
  bool PanelShown() const { return NumberAt(600.0, 302.0) != nullptr; }
  int PanelValue() const { return PanelShown() ? NumberAt(600.0, 302.0)->value : -1; }

  std::set<OClip*> clips;
  int refused = 0;
  int stars = 0;
  int starAlphaStep = 0;
  int redraws = 0;
  std::map<ScreenItem, Number> numbers;
  std::map<ScreenItem, Label> labels;
  std::map<ScreenItem, Marker> markers;
  ScreenItem next = 1;
};

class RecordingCaption : public SpaceCollapse::CCaption {
 public:
  void Show(const char* text, int x, int y, int /*right*/) override { shown = std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y); }
  void Hide() override { shown = "hidden"; }
  std::string shown;
};

// Plays what the family window loads (sounds 11 to 19) and records it; any other id is refused,
// as the sound table has nothing under it.
class RecordingSound : public SpaceCollapse::CSoundPlayer {
 public:
  void Play(int id) override {
    if (id >= 11 && id <= 19) {
      played.push_back(id);
    } else {
      refused.push_back(id);
    }
  }
  // How often the id played since the last Clear.
  int Count(int id) const {
    int n = 0;
    for (int p : played) n += p == id ? 1 : 0;
    return n;
  }
  void Clear() {
    played.clear();
    refused.clear();
  }
  std::vector<int> played;
  std::vector<int> refused;
};

}  // namespace collapse_test
