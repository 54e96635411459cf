// Tests of the modes' saved games: round trips in the middle of a game, and every checked value rejected in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/TurnGame.h"

namespace collapse_test {
namespace {

using SpaceCollapse::CRemoverGame;
using SpaceCollapse::CTurnGame;

// A mode on a fake screen with its caption recorded.
struct Played {
  Played(CGlobal& family, std::unique_ptr<CGameField> made) : global(family), mode(std::move(made)) {
    AttachWithPictures(*mode, &screen);
    global.caption = &caption;
  }
  ~Played() {
    mode.reset();
    global.caption = nullptr;
  }
  CGlobal& global;
  FakeScreen screen;
  RecordingCaption caption;
  std::unique_ptr<CGameField> mode;
};

struct ModeCase {
  const char* name;
  std::function<std::unique_ptr<CGameField>(CGlobal&)> make;
  // The mode's own values, as a text, to compare after the round trip.
  std::function<std::string(CGameField&)> state;
  std::string caption;
};

const ModeCase kModes[] = {
    {"Remover", [](CGlobal& f) { return std::make_unique<CRemoverGame>(f); },
     [](CGameField& m) { return std::to_string(static_cast<CRemoverGame&>(m).stepsCount); }, "for this\nblock@600,240"},
    {"Turn", [](CGlobal& f) { return std::make_unique<CTurnGame>(f); },
     [](CGameField& m) {
       const auto& t = static_cast<CTurnGame&>(m);
       return std::to_string(t.m_series) + " " + std::to_string(t.m_curentSeries) + " " + std::to_string(t.m_whoseTurn) +
              " " + std::to_string(t.m_compScores);
     },
     "comp score@600," + std::to_string(SpaceCollapse::kCompScoreCaptionY)},
};

// The store without one key.
OConfig Without(OConfig& store, const std::string& key) {
  std::string text;
  for (const auto& [name, value] : store.Values()) {
    if (name != key) text += name + " = " + value + "\n";
  }
  OConfig rest;
  rest.Parse(text);
  return rest;
}

class SavedModesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFamily(family); }
  // A game of the mode played a few removals in, saved.
  OConfig SavedMidGame(const ModeCase& c, std::string* state) {
    Played game(family, c.make(family));
    EXPECT_TRUE(game.mode->Init(8, 6));
    tilebox::SeedRand(21);
    game.mode->NewGame();
    for (int i = 0; i < 3; ++i) {
      game.mode->PlayDemoMove();
      RunToRest(*game.mode);
    }
    if (auto* turn = dynamic_cast<CTurnGame*>(game.mode.get())) {
      // The computer's turn in the fourth round, some points each.
      turn->m_series = 5;
      turn->m_curentSeries = 3;
      turn->m_whoseTurn = 1;
      turn->m_compScores = 345;
    }
    family.scores = 777;
    OConfig store;
    game.mode->Save(store);
    *state = c.state(*game.mode);
    board_ = Board(*game.mode);
    return store;
  }
  CGlobal family;
  std::vector<std::string> board_;
};

TEST_F(SavedModesTest, AGameSavedMidwayComesBackWithItsCaption) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.name);
    std::string state;
    OConfig store = SavedMidGame(c, &state);
    family.scores = 0;
    Played loaded(family, c.make(family));
    ASSERT_TRUE(loaded.mode->Load(store));
    RunToRest(*loaded.mode);
    EXPECT_EQ(Board(*loaded.mode), board_);
    EXPECT_EQ(c.state(*loaded.mode), state);
    EXPECT_EQ(family.scores, 777);
    EXPECT_EQ(loaded.caption.shown, c.caption);
  }
}

TEST_F(SavedModesTest, AValueNoGameCanReachStartsANewGame) {
  struct Case {
    const char* mode;
    const char* key;
    int value;
    bool accepted;
  };
  const Case cases[] = {
      // The 8 x 6 board: at most 24 removals.
      {"Remover", "stepsCount", -1, false},
      {"Remover", "stepsCount", 25, false},
      {"Remover", "stepsCount", 24, true},
      // Saved with the window 3-5 on the computer's turn.
      {"Turn", "m_whoseTurn", 2, false},
      {"Turn", "m_whoseTurn", -2, false},
      {"Turn", "m_whoseTurn", 0, true},
      {"Turn", "m_series", 1, false},
      {"Turn", "m_series", 2, true},  // 3 is then the top + 1: the turn passes once the board settles
      {"Turn", "m_curentSeries", 1, false},
      {"Turn", "m_curentSeries", 7, false},
      {"Turn", "m_curentSeries", 6, true},
      {"Turn", "m_curentSeries", 2, true},
      // The computer's points: none below 0, none beyond the counter.
      {"Turn", "m_compScores", -5, false},
      {"Turn", "m_compScores", 100000000, false},
      {"Turn", "m_compScores", 99999999, true},
  };
  for (const Case& row : cases) {
    const ModeCase& c = *std::find_if(std::begin(kModes), std::end(kModes),
                                      [&](const ModeCase& m) { return std::string(m.name) == row.mode; });
    SCOPED_TRACE(std::string(row.mode) + " " + row.key + " = " + std::to_string(row.value));
    std::string state;
    OConfig store = SavedMidGame(c, &state);
    store.SetInt(row.key, row.value);
    Played loaded(family, c.make(family));
    EXPECT_EQ(loaded.mode->Load(store), row.accepted);
    if (!row.accepted) {
      EXPECT_EQ(loaded.mode->CountPieces(), 0);
    }
  }
}

TEST_F(SavedModesTest, MissingKeysOfTheModes) {
  struct Case {
    int mode;
    const char* key;
    bool accepted;
    // The mode's values after the load, as the table's state text.
    const char* state;
  };
  const Case cases[] = {
      {0, "stepsCount", true, "0"},             // a game saved before its first removal
      {1, "m_compScores", true, "5 3 1 0"},     // a game saved before the computer scored
      {1, "m_series", false, nullptr},          // without its window the store holds no Turn game
      {1, "m_curentSeries", false, nullptr},
      {1, "m_whoseTurn", false, nullptr},
  };
  for (const Case& row : cases) {
    const ModeCase& c = kModes[row.mode];
    SCOPED_TRACE(std::string(c.name) + " without " + row.key);
    std::string state;
    OConfig store = SavedMidGame(c, &state);
    OConfig rest = Without(store, row.key);
    Played loaded(family, c.make(family));
    ASSERT_EQ(loaded.mode->Load(rest), row.accepted);
    if (row.accepted) {
      EXPECT_EQ(c.state(*loaded.mode), row.state);
    } else {
      EXPECT_EQ(loaded.mode->CountPieces(), 0);
    }
  }
}

}  // namespace
}  // namespace collapse_test
