// Boards for the tile-collapse tests: drawn as rows of colour digits ('.' empty), run until at rest.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clip.h"

#include "FakeScreen.h"
#include "games/collapse/GameField.h"
#include "games/collapse/Global.h"

namespace collapse_test {

using SpaceCollapse::CGameField;
using SpaceCollapse::CGlobal;

// A family state of the shipped defaults without the rule file: speed factor 0.5 as every game
// runs after its state is loaded, no sound.
inline void ResetFamily(CGlobal& family) {
  family.soundPlayer = nullptr;
  family.speedFactor = 0.5;
  family.fadeLevel = 0;
  family.scores = 0;
  family.counters = {};
}

// Attaches the field without a screen to the family's 580 x 580 area at (10, 10).
inline void AttachBare(CGameField& field) { field.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580); }

// Sizes the map to the rows and fills it: '0'-'5' blocks, 'a'.. bonus colours 10.., '.' empty.
inline void SetBoard(CGameField& field, const std::vector<std::string>& rows) {
  const unsigned w = unsigned(rows[0].size());
  const unsigned h = unsigned(rows.size());
  field.ClearBoard();
  field.map.Resize(w, h);
  field.map.cellSize = field.map.CellSize(field.areaWidth);
  // The pieces need their pictures to stand on a screen.
  if (field.pieceClips != nullptr && !field.scaledBuilt) field.BuildScaledBitmaps();
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) {
      const char c = rows[y][x];
      if (c == '.') continue;
      field.PlaceNewPiece(int(x + y * w), c >= 'a' ? 10 + (c - 'a') : c - '0');
    }
  }
}

// The board as rows of the same form.
inline std::vector<std::string> Board(const CGameField& field) {
  std::vector<std::string> rows(field.map.height, std::string(field.map.width, '.'));
  for (unsigned i = 0; i < field.map.size; ++i) {
    const auto* piece = field.map.At(int(i));
    if (piece == nullptr) continue;
    rows[i / field.map.width][i % field.map.width] =
        piece->colour >= 10 ? char('a' + piece->colour - 10) : char('0' + piece->colour);
  }
  return rows;
}

// The pieces marked to explode, as rows of 'x' ('.' for the others and empty cells).
inline std::vector<std::string> MarkedRows(const CGameField& field) {
  std::vector<std::string> rows(field.map.height, std::string(field.map.width, '.'));
  for (unsigned i = 0; i < field.map.size; ++i) {
    const auto* piece = field.map.At(int(i));
    if (piece != nullptr && piece->exploding) rows[i / field.map.width][i % field.map.width] = 'x';
  }
  return rows;
}

inline bool Busy(const CGameField& field) { return field.map.hasExplode || field.map.hasNormalize; }

// Updates of `ms` game milliseconds until the board rests; the number of updates it took.
inline int RunToRest(CGameField& field, int ms = 15, int limit = 100000) {
  int updates = 0;
  while (Busy(field) && updates < limit) {
    field.Update(ms);
    ++updates;
  }
  EXPECT_LT(updates, limit) << "the board never came to rest";
  return updates;
}

// A picture table of one-frame clips: entry i an 8 x 8 picture of the colour 0x100000 x (i + 1).
struct PictureTable {
  explicit PictureTable(int count) {
    for (int entry = 0; entry < count; ++entry) {
      clips.push_back(std::make_unique<OClip>());
      auto* picture = new OBitmap();
      picture->Create(8, 8, 0x100000 * (entry + 1));
      clips.back()->AddFrame(picture);
      entries.push_back(clips.back().get());
    }
  }
  static int ColourOf(int entry) { return 0x100000 * (entry + 1); }
  std::vector<std::unique_ptr<OClip>> clips;
  std::vector<OClip*> entries;
};

// The family window's two picture tables in small, shared by every test: 36 piece pictures (entry
// skin x 6 + colour) and the 13 bonus pictures (b0-b5, cb0-cb3, b6, b7, cb4).
inline PictureTable& PiecePictures() {
  static PictureTable table(36);
  return table;
}
inline PictureTable& BonusPictures() {
  static PictureTable table(13);
  return table;
}

// Attaches the field to the screen with the family's picture tables, to the 580 x 580 area at (10, 10).
inline void AttachWithPictures(CGameField& field, SpaceCollapse::CFieldScreen* screen) {
  field.Attach(screen, PiecePictures().entries.data(), BonusPictures().entries.data(), 10, 10, 580, 580);
}

// Every piece the field holds, and every piece of the next row given, has its clip on the screen
// (the screen refuses a clip without a picture).
inline void ExpectEveryPieceOnScreen(const FakeScreen& screen, const CGameField& field,
                                     const std::vector<std::unique_ptr<SpaceCollapse::CPiece>>* row = nullptr) {
  for (unsigned i = 0; i < field.map.size; ++i) {
    const auto* piece = field.map.At(int(i));
    if (piece == nullptr) continue;
    EXPECT_EQ(screen.clips.count(piece->clip.get()), 1u) << "cell " << i << ", colour " << piece->colour;
  }
  if (row != nullptr) {
    for (std::size_t i = 0; i < row->size(); ++i) {
      const auto& piece = (*row)[i];
      if (piece == nullptr) continue;
      EXPECT_EQ(screen.clips.count(piece->clip.get()), 1u) << "next-row slot " << i << ", colour " << piece->colour;
    }
  }
}

// Every piece rests exactly on its cell.
inline void ExpectClipsOnCells(const CGameField& field) {
  for (unsigned i = 0; i < field.map.size; ++i) {
    const auto* piece = field.map.At(int(i));
    if (piece == nullptr) continue;
    EXPECT_FALSE(piece->moving) << "cell " << i;
    EXPECT_DOUBLE_EQ(piece->clip->x, field.CellX(int(i))) << "cell " << i;
    EXPECT_DOUBLE_EQ(piece->clip->y, field.CellY(int(i))) << "cell " << i;
  }
}

}  // namespace collapse_test
