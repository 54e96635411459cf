// The rotating-rows demo file: a bot plays one game per kind with the family's own model, recorded and checked by playback.
#include "tools/generator/GrushDemos.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "engine/Random.h"
#include "games/grush/model/RuleFiles.h"
#include "games/grush/model/TurnField.h"
#include "tools/generator/Build.h"
#include "tools/generator/SealedSources.h"
#include "tools/generator/SeededRandom.h"

namespace tilebox::generator {

namespace {

using namespace SpaceGRush;

// Which difficulty each kind's demo shows, and the first seed tried for it.
struct DemoPlan {
  int kind;
  int difficulty;
  std::uint32_t firstSeed;
};
constexpr DemoPlan kPlans[] = {{kStrip, 0, 1100}, {kShift, 2, 2100}, {kTime, 2, 3100}};
constexpr int kSeedsTried = 60;
constexpr int kRecordSpeed = 3;    // the speed option the games are recorded at
constexpr int kCheckSpeed = 4;     // and played back at by the build's check
constexpr int kMinLengthMs = 90000;
constexpr int kMaxLengthMs = 240000;
constexpr int kEndAfterLastEventMs = 10000;  // the game over follows the last event at once
constexpr int kTick = 30;

const char* const kValueNames[] = {"ColorCount", "MaxNear", "ColorDestroy", "ElemsToAdd",
                                   "StartLineCount", "AddTimeMin", "AddTimeMax"};

// The model with the counts of a demo game and its settle trace.
class DemoField : public RTurnField {
 public:
  std::vector<std::string> trace;
  int doublings = 0;
  int pushes = 0;
  int destroyingTurns = 0;
  int chains = 0;
  int quartersDestroyed = 0;

 protected:
  void PlaySound(int id) override {
    if (id == 1) ++fadesThisTurn_;
    if (id == 2) ++pushes;
    if (id == 3) ++doublings;
  }
  void ShowDestroyFade() override {
    if (fadeLevel < 255) return;
    for (const auto& column : quarters)
      for (const auto& cell : column)
        for (const std::int8_t v : cell) quartersDestroyed += Marked(v) ? 1 : 0;
  }
  void OnSettle() override {
    if (!settleFromTimeMark) trace.push_back(SettledState());
    if (fadesThisTurn_ > 0) ++destroyingTurns;
    if (fadesThisTurn_ > 1) ++chains;
    fadesThisTurn_ = 0;
  }

 private:
  int fadesThisTurn_ = 0;
};

struct Move {
  int column;
  int row;
  bool clockwise;
};

// A copy of the field that plays a turn out in a few ticks, without recording or the next row.
RTurnField Simulation(const RTurnField& field) {
  RTurnField s = field;
  s.family = nullptr;
  s.nextRow = nullptr;
  s.recording = false;
  s.playback = false;
  s.instantSteps = true;
  return s;
}

// The points a rotation makes, played out to its settle; -1 when it starts nothing. `after` gets
// the field as the rotation leaves it.
int Gain(const RTurnField& field, const Move& m, RTurnField* after = nullptr) {
  RTurnField s = Simulation(field);
  int gain = -1;
  if (s.RotateAt(m.column, m.row, m.clockwise) && s.state != kIdle) {
    for (int i = 0; i < 4000 && s.state != kIdle; ++i) s.Tick(kTick);
    gain = s.score - field.score;
  }
  if (after != nullptr) *after = s;
  return gain;
}

// The occupied cells of the field within the played columns, optionally only around one cell.
std::vector<std::pair<int, int>> Cells(const RField& f, int aroundColumn = -1, int aroundRow = -1) {
  std::vector<std::pair<int, int>> cells;
  auto add = [&](int c, int r) {
    if (f.Inside(c, r) && c <= f.lastColumn && !f.Empty(c, r)) cells.emplace_back(c, r);
  };
  if (aroundColumn < 0) {
    for (int c = 0; c <= f.lastColumn; ++c)
      for (int r = kRows - 1; r >= 0; --r) add(c, r);
  } else {
    add(aroundColumn, aroundRow);
    add(aroundColumn, aroundRow - 1);
    add(aroundColumn + 1, aroundRow);
    add(aroundColumn, aroundRow + 1);
    add(aroundColumn - 1, aroundRow);
  }
  return cells;
}

// A calm player: takes the rotation whose chain scores best; when none scores, turns the cells the
// move search points at so that a scoring rotation follows, and paces its moves.
class DemoBot {
 public:
  explicit DemoBot(std::uint64_t seed) : random_(seed) {}

  // The next rotation; whether it was planned as a set-up for a later one comes with it.
  Move Next(const RTurnField& field, bool& setup) {
    if (!plan_.empty()) {
      const Move m = plan_.front();
      plan_.pop_front();
      setup = !plan_.empty();
      return m;
    }
    setup = false;
    std::optional<Move> best, quiet;
    int bestGain = 0;
    for (const auto& [c, r] : Cells(field)) {
      for (const bool cw : {true, false}) {
        const int gain = Gain(field, {c, r, cw});
        if (gain > bestGain) {
          bestGain = gain;
          best = Move{c, r, cw};
        } else if (gain == 0 && !quiet) {
          quiet = Move{c, r, cw};
        }
      }
    }
    if (best) return *best;
    if (PlanSetup(field)) return Next(field, setup);
    if (quiet) return *quiet;
    // Nothing found: turn a cell the hint points at.
    RTurnField probe = Simulation(field);
    std::vector<std::pair<int, int>> cells;
    if (probe.FindMove()) {
      cells = probe.hintRow >= 0 ? Cells(field, probe.hintColumn, probe.hintRow) : Cells(field, probe.hintColumn + 1, 11);
    }
    if (cells.empty()) cells = Cells(field);
    const auto& [c, r] = cells[std::size_t(random_.Below(int(cells.size())))];
    setup = true;
    return {c, r, random_.Chance(0.5)};
  }

  // How long the player looks before the next rotation.
  int ThinkMs() { return plan_.empty() ? random_.Between(1100, 2600) : random_.Between(450, 800); }

 private:
  // Set-up rotations of the hinted cell or its neighbours after which a rotation scores.
  bool PlanSetup(const RTurnField& field) {
    RTurnField probe = Simulation(field);
    if (!probe.FindMove()) return false;
    std::vector<std::pair<int, int>> around;
    if (probe.hintRow >= 0) {
      around = Cells(field, probe.hintColumn, probe.hintRow);
    } else {
      for (int column : {probe.hintColumn, probe.hintColumn + 1})
        for (int r = kRows - 1; r >= 0; --r)
          if (column <= field.lastColumn && !field.Empty(column, r)) around.emplace_back(column, r);
    }
    static const std::vector<std::vector<bool>> turns = {{true}, {false}, {true, true}};
    int bestGain = 0;
    std::deque<Move> bestPlan;
    for (const auto& [c, r] : around) {
      for (const auto& turn : turns) {
        RTurnField s = Simulation(field);
        bool quiet = true;
        for (const bool cw : turn) quiet = quiet && s.RotateAt(c, r, cw) && s.state == kIdle;
        if (!quiet) continue;
        for (const auto& [fc, fr] : Cells(s, c, r)) {
          for (const bool cw : {true, false}) {
            const int gain = Gain(s, {fc, fr, cw});
            if (gain > bestGain || (gain == bestGain && gain > 0 && turn.size() + 1 < bestPlan.size())) {
              bestGain = gain;
              bestPlan.clear();
              for (const bool t : turn) bestPlan.push_back({c, r, t});
              bestPlan.push_back({fc, fr, cw});
            }
          }
        }
      }
    }
    plan_ = std::move(bestPlan);
    return !plan_.empty();
  }

  SeededRandom random_;
  std::deque<Move> plan_;
};

RRuleValues RulesOf(const std::string& rulesText, int kind, int difficulty) {
  OConfig store;
  store.Parse(rulesText);
  return LoadRuleValues(store, kind, difficulty);
}

struct DemoGame {
  RRecorder recording;
  GrushDemoStats stats;
};

// One bot game from a seed; empty when it does not end in a game over within the length allowed.
std::optional<DemoGame> PlayDemo(const DemoPlan& plan, const RRuleValues& rules, std::uint32_t seed) {
  SeedRand(seed);
  RFamily family;
  family.kind = plan.kind;
  family.difficulty = plan.difficulty;
  family.rules = rules;
  family.SetSpeed(kRecordSpeed);
  DemoField main, next;
  main.Link(&family, &next);
  ApplyFieldSettings(main);
  if (!main.NewField() || !next.NewField()) return std::nullopt;
  main.StartRecording();
  main.FindMove();
  family.current.gameKind = plan.kind;
  family.current.level = plan.difficulty;

  DemoBot bot(seed);
  GrushDemoStats stats;
  int wait = bot.ThinkMs();
  while (!main.gameOver && main.clock <= kMaxLengthMs) {
    main.Tick(kTick);
    next.Tick(kTick);
    if (main.gameOver || !main.AcceptsRotation() || (wait -= kTick) > 0) continue;
    bool setup = false;
    const Move m = bot.Next(main, setup);
    if (main.RotateByPlayer(m.column, m.row, m.clockwise)) {
      ++stats.moves;
      if (main.state == kIdle) ++stats.setupMoves;
    }
    wait = bot.ThinkMs();
  }
  const RRecorder& rec = family.current;
  stats.lastEventMs = rec.events.empty() ? 0 : rec.events.back().time;
  if (!main.gameOver || main.clock < kMinLengthMs || main.clock > kMaxLengthMs ||
      main.clock - stats.lastEventMs > kEndAfterLastEventMs || rec.Overflowed())
    return std::nullopt;
  stats.kind = plan.kind;
  stats.difficulty = plan.difficulty;
  stats.seed = seed;
  stats.destroyingTurns = main.destroyingTurns;
  stats.quartersDestroyed = main.quartersDestroyed;
  stats.chains = main.chains;
  stats.doublings = main.doublings;
  stats.rowsPushed = main.pushes;
  stats.score = main.score;
  stats.lengthMs = main.clock;
  stats.settles = main.trace;
  DemoGame game{RRecorder(), stats};
  rec.CopyTo(game.recording);
  return game;
}

// Plays the recording stored under the stem back as the game does and compares every settle.
void CheckPlayback(OConfig& demoStore, const std::string& rulesText, const DemoGame& game, int speed) {
  const std::string stem = "demo" + std::to_string(game.stats.kind);
  RFamily family;
  if (!family.current.Load(demoStore, stem.c_str())) throw BuildError(std::string(kDemoFile) + ": " + stem + " does not load");
  family.kind = family.current.gameKind;
  family.difficulty = family.current.level;
  family.rules = RulesOf(rulesText, family.kind, family.difficulty);
  family.SetSpeed(speed);
  DemoField main, next;
  main.Link(&family, &next);
  ApplyFieldSettings(main);
  main.StartPlayback();
  for (int i = 0; i < 4 * kMaxLengthMs / kTick && !main.gameOver; ++i) {
    main.Tick(kTick);
    next.Tick(kTick);
  }
  auto fault = [&](const std::string& what) {
    return BuildError(std::string(kDemoFile) + ": the playback of " + stem + " " + what);
  };
  const std::vector<std::string>& recorded = game.stats.settles;
  const auto differ = std::mismatch(recorded.begin(), recorded.end(), main.trace.begin(), main.trace.end());
  if (differ.first != recorded.end() || differ.second != main.trace.end())
    throw fault("leaves another position after settle " + std::to_string(differ.first - recorded.begin()));
  if (!main.gameOver || !family.current.atEnd) throw fault("does not end in the game over");
  if (main.score != game.stats.score) throw fault("scores differently");
}

}  // namespace

std::string CheckGrushRules(const std::string& rulesText) {
  OConfig store;
  if (store.Parse(rulesText) != 0) return "the rule text does not parse";
  for (int kind = 0; kind < kKindCount; ++kind) {
    for (int difficulty = 0; difficulty < kDifficultyCount; ++difficulty) {
      for (const char* name : kValueNames) {
        const std::string key = RuleKey(kind, difficulty, name);
        if (store.Values().count(key) == 0) return key + " is missing";
      }
      const RRuleValues v = LoadRuleValues(store, kind, difficulty);
      const std::string where = RuleKey(kind, difficulty, "");
      const std::string fault = RuleFault(v);
      if (!fault.empty()) return where + fault;
      if (v.colorDestroy != 4) return where + "ColorDestroy must be 4 (the move search looks for groups of 4)";
      if (v.maxNear >= v.colorDestroy) return where + "MaxNear must be below ColorDestroy (a new field holds no group)";
      if (kind != kStrip && v.startLineCount > 11) return where + "StartLineCount must leave row 0 free (at most 11)";
    }
  }
  return {};
}

GrushDemoFile MakeGrushDemos(const std::string& rulesText) {
  const std::string fault = CheckGrushRules(rulesText);
  if (!fault.empty()) throw BuildError(std::string(kDemoFile) + ": the rules cannot be played: " + fault);
  const std::uint32_t savedRand = RandState();
  std::vector<DemoGame> games;
  OConfig store;
  for (const DemoPlan& plan : kPlans) {
    const RRuleValues rules = RulesOf(rulesText, plan.kind, plan.difficulty);
    std::optional<DemoGame> game;
    for (std::uint32_t seed = plan.firstSeed; !game && seed < plan.firstSeed + kSeedsTried; ++seed)
      game = PlayDemo(plan, rules, seed);
    if (!game) {
      SetRandState(savedRand);
      throw BuildError(std::string(kDemoFile) + ": no game of kind " + std::to_string(plan.kind) +
                       " ends in a game over within " + std::to_string(kMinLengthMs / 1000) + " to " +
                       std::to_string(kMaxLengthMs / 1000) + " seconds");
    }
    game->recording.Save(store, ("demo" + std::to_string(plan.kind)).c_str());
    games.push_back(std::move(*game));
  }
  SetRandState(savedRand);

  GrushDemoFile file;
  file.sealed = SealDeterministic(store.Serialize(), KeyGroup::kGrush);
  // The check reads the file as the game does.
  std::string text;
  OConfig demoStore;
  if (!UnsealBytes(file.sealed.data(), file.sealed.size(), text, KeyOf(KeyGroup::kGrush), 8) ||
      demoStore.Parse(text) != 0)
    throw BuildError(std::string(kDemoFile) + ": does not read back");
  for (const DemoGame& game : games) {
    CheckPlayback(demoStore, rulesText, game, kCheckSpeed);
    file.games.push_back(game.stats);
  }
  SetRandState(savedRand);
  return file;
}

}  // namespace tilebox::generator
