// A screen double for the rotating-rows fields: which clips stand on it, the stars it was given, the cursor.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "games/grush/FieldScreen.h"
#include "games/grush/VisualField.h"

namespace grush_test {

class FakeScreen : public SpaceGRush::RFieldScreen {
 public:
  void AddClip(OClip* clip) override { clips.insert(clip); }
  void RemoveClip(OClip* clip) override { clips.erase(clip); }
  void AddStar(std::unique_ptr<OClip> star) override { stars.push_back(std::move(star)); }
  bool ExplosionEffect() const override { return explosions; }
  void SortByDepth() override { ++sorts; }
  void RedrawDirty() override { ++redraws; }
  bool CursorPosition(int& x, int& y) const override {
    x = cursorX;
    y = cursorY;
    return true;
  }

  std::set<OClip*> clips;
  std::vector<std::unique_ptr<OClip>> stars;
  bool explosions = true;
  int sorts = 0;
  int redraws = 0;
  int cursorX = 0;
  int cursorY = 0;
};

// Quarter clips of six picture sets (one 22 x 22 frame each), a cursor and a spark clip of eight sequences.
struct TestPictures {
  TestPictures() {
    for (int q = 0; q < SpaceGRush::kQuarters; ++q) {
      for (int s = 0; s < 6; ++s) quarter[q].AddChild()->AddFrame(new OBitmap(22, 22));
      quarter[q].SetFrame(0, 0);
      pictures.quarterClips[std::size_t(q)] = &quarter[q];
    }
    cursor.AddFrame(new OBitmap(52, 52));
    for (int s = 0; s < 8; ++s) {
      OClip* sequence = spark.AddChild();
      for (int f = 0; f < 3; ++f) sequence->AddFrame(new OBitmap(8, 8));
    }
    spark.SetFrame(0, 0);
    pictures.cursorClip = &cursor;
    pictures.sparkClip = &spark;
  }

  OClip quarter[SpaceGRush::kQuarters];
  OClip cursor;
  OClip spark;
  SpaceGRush::RFieldPictures pictures;
};

}  // namespace grush_test
