// The draw order of one annealing move, checked against cases worked out by
// hand from the rules on tiny tables: cells, generator steps, decision, state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/tournament.h"
#include "solver/run2002/anneal.h"
#include "solver/run2002/anneal_literal.h"
#include "model/evaluate.h"
#include "solver/run2002/run_loop.h"
#include "tournament_diff.h"

namespace zv {
namespace {

struct PlacedGame {
  int slot, round;
  GameSlot game;
};

// Every draw, hand-worked: a step is state * 134775813 + 1 (mod 2^32); an
// integer below n is the upper half of state * n; a real is state / 2^32.
// The kind comes first (0 a swap); a swap draws round, round (again as a pair
// while equal), then slot, slot; a flip draws round, then slot; a real only
// when the move does not lower FO. Clubs 1, 2, 3 are 100, 100 and 300 km
// apart (1-2, 1-3, 2-3); T is 1600, so a rise of 200 passes when u <= e^-0.125
// (0.88249690...).
struct DrawCase {
  const char* name;
  uint32_t state;
  std::vector<PlacedGame> before;
  double foBefore;
  DrawnMove move;  // the cells touched
  int steps;
  bool kept;
  std::vector<PlacedGame> after;
  double foAfter;
  uint32_t finalState;
};

const DrawCase kCases[] = {
    // Kind 0; rounds 13, 13 (drawn again), 29, 11; slots 8, 10: club 1's
    // second game of round 29 leaves for round 11. NI2 1 -> 0, both guests
    // still travel 100 km: delta -1e8, kept without a real. 1 + 2 * 2 + 2 steps.
    {"swap that lowers FO after equal rounds", 3117787432u,
     {{8, 29, {1, 2}}, {9, 29, {1, 3}}}, 1e8 + 200,
     {true, 8, 29, 10, 11}, 7, true,
     {{10, 11, {1, 2}}, {9, 29, {1, 3}}}, 200, 3049030739u},
    // Kind 0; rounds 23, 8; slots 12, 12 (equal slots are allowed): the game
    // would join club 1's game of round 8. Delta +1e8, u = 0.0485 > e^-62500
    // = 0: undone. 1 + 2 + 2 + 1 steps.
    {"swap that adds a surplus game", 1373296955u,
     {{12, 23, {1, 2}}, {13, 8, {1, 3}}}, 200,
     {true, 12, 23, 12, 8}, 6, false,
     {{12, 23, {1, 2}}, {13, 8, {1, 3}}}, 200, 208168277u},
    // Kind 1; round 24, slot 12: club 1 now hosts club 2 before its trip to
    // club 3. Travel 100 + 300 -> 100 + 100: delta -200, kept, no real.
    {"flip that lowers FO", 138132536u,
     {{12, 24, {-1, 2}}, {1, 29, {-1, 3}}}, 400,
     {false, 12, 24, 0, 0}, 3, true,
     {{12, 24, {1, 2}}, {1, 29, {-1, 3}}}, 200, 3961402231u},
    // Kind 1; round 29, slot 10: an empty cell. Delta 0 still draws a real,
    // u = 0.7158 <= e^0: kept.
    {"flip of an empty cell", 2195217748u,
     {{1, 1, {1, 2}}}, 100,
     {false, 10, 29, 0, 0}, 4, true,
     {{1, 1, {1, 2}}}, 100, 3074454192u},
    // Kind 1; round 1, slot 8: club 1 goes to club 2 and on to club 3.
    // Travel 100 + 100 -> 100 + 300: delta +200, u = 0.8004: kept.
    {"flip that raises FO, below e^-delta/T", 2960754382u,
     {{8, 1, {1, 2}}, {1, 29, {-1, 3}}}, 200,
     {false, 8, 1, 0, 0}, 4, true,
     {{8, 1, {-1, 2}}, {1, 29, {-1, 3}}}, 400, 3437483402u},
    // Kind 1; round 2, slot 7: the same rise, u = 0.9315: undone.
    {"flip that raises FO, above e^-delta/T", 2479004633u,
     {{7, 2, {1, 2}}, {1, 29, {-1, 3}}}, 200,
     {false, 7, 2, 0, 0}, 4, false,
     {{7, 2, {1, 2}}, {1, 29, {-1, 3}}}, 200, 4000589157u},
};

uint32_t StepsFrom(uint32_t state, int steps) {
  while (steps-- > 0) state = state * 134775813u + 1u;
  return state;
}

std::unique_ptr<Tournament> TinyTable(const std::vector<PlacedGame>& games, uint32_t state) {
  auto t = std::make_unique<Tournament>();
  t->Distances[1][2] = 100;
  t->Distances[1][3] = 100;
  t->Distances[2][3] = 300;
  for (const PlacedGame& g : games) t->Schedule[g.slot][g.round] = g.game;
  EvaluateSchedule(*t);
  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  t->RandomState = state;
  return t;
}

// The literal mover, noting what the loop asks of it.
class RecordingMover {
 public:
  explicit RecordingMover(Tournament& t) : literal_(t) {}
  double Try(const DrawnMove& m) {
    tried.push_back(m);
    return literal_.Try(m);
  }
  static bool AcceptNotLower(double delta, double T, double u) {
    return LiteralMover::AcceptNotLower(delta, T, u);
  }
  void Keep(const DrawnMove& m, double fo) {
    decisions += "kept ";
    literal_.Keep(m, fo);
  }
  void Undo(const DrawnMove& m) {
    decisions += "undone ";
    literal_.Undo(m);
  }
  std::vector<DrawnMove> tried;
  std::string decisions;

 private:
  LiteralMover literal_;
};

void ExpectSameMove(const DrawnMove& a, const DrawnMove& b) {
  EXPECT_EQ(a.swap, b.swap);
  EXPECT_EQ(a.game1, b.game1);
  EXPECT_EQ(a.round1, b.round1);
  if (a.swap) {
    EXPECT_EQ(a.game2, b.game2);
    EXPECT_EQ(a.round2, b.round2);
  }
}

TEST(DrawOrder, OneMoveAsWorkedOutByHand) {
  for (const DrawCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StepsFrom(c.state, c.steps), c.finalState);  // the hand work agrees with itself
    auto t = TinyTable(c.before, c.state);
    ASSERT_EQ(t->FO, c.foBefore);

    RecordingMover mover(*t);
    double R = t->FO;
    const DrawnMove drawn = MakeMove(mover, t->RandomState, kRunT0, R);
    ASSERT_EQ(mover.tried.size(), 1u);
    ExpectSameMove(mover.tried[0], c.move);
    ExpectSameMove(drawn, c.move);
    EXPECT_EQ(mover.decisions, c.kept ? "kept " : "undone ");
    EXPECT_EQ(t->RandomState, c.finalState);
    EXPECT_EQ(R, c.kept ? c.foAfter : c.foBefore);

    // Both runs, one level of one move, end as worked out.
    auto expected = TinyTable(c.after, c.finalState);
    ASSERT_EQ(expected->FO, c.foAfter);
    using Loop = void (*)(Tournament&, int32_t, double, double, AnnealHooks&);
    const std::pair<const char*, Loop> loops[] = {{"fast", AnnealSchedule},
                                                  {"literal", AnnealScheduleLiteral}};
    for (const auto& [name, loop] : loops) {
      SCOPED_TRACE(name);
      auto run = TinyTable(c.before, c.state);
      AnnealHooks quiet;
      loop(*run, 1, 1e-20, kRunT0, quiet);
      EXPECT_EQ(run->RandomState, c.finalState);
      EXPECT_EQ(run->FO, c.foAfter);
      EXPECT_EQ(run->SavedDistance, c.kept ? expected->TotalDistance : 0);
      EXPECT_EQ(zvtest::TableDifference(run->Schedule, expected->Schedule), "");
      EXPECT_EQ(zvtest::TableDifference(run->SavedSchedule, expected->Schedule, "SavedSchedule"),
                "");
    }
  }
}

}  // namespace
}  // namespace zv
