// The two moves: exchange two cells (then evaluate everything) and flip the
// venue of one game (then re-walk its two clubs).
#include "solver/run2002/moves.h"

#include <string>
#include <utility>

#include "model/error.h"
#include "model/evaluate.h"

namespace zv {

void CheckRound(const Tournament& t, int32_t round) {
  if (round < 1 || round > t.Rounds())
    throw Error(Message(MessageId::RoundOutsideTable, round, t.Rounds()));
}

void CheckGame(const Tournament& t, int32_t game) {
  if (game < 1 || game > t.Slots())
    throw Error(Message(MessageId::GameOutsideTable, game, t.Slots()));
}

namespace {

// Refuses a position outside the table before anything is touched.
void CheckPosition(const Tournament& t, int32_t game, int32_t round) {
  CheckRound(t, round);
  CheckGame(t, game);
}

// In a league of two turns, the cell of the same two clubs' other game
// (mirrored: in the partner round of the other turn); null when there is none.
GameSlot* OtherGame(Tournament& t, int32_t game, int32_t round) {
  const GameSlot& c = t.Schedule[game][round];
  if (IsEmpty(c) || t.league.Turns != 2) return nullptr;
  const int32_t a = ClubA(c), b = ClubB(c);
  const int half = t.Rounds() / 2;
  for (int k = 1; k <= t.Rounds(); ++k) {
    if (k == round || (t.league.Mirrored && k != (round <= half ? round + half : round - half))) continue;
    for (int l = 1; l <= t.Slots(); ++l) {
      GameSlot& o = t.Schedule[l][k];
      if (!IsEmpty(o) && ((ClubA(o) == a && ClubB(o) == b) || (ClubA(o) == b && ClubB(o) == a))) return &o;
    }
  }
  return nullptr;
}

}  // namespace

void SwapGames(Tournament& t, int32_t game1, int32_t round1, int32_t game2, int32_t round2) {
  CheckPosition(t, game1, round1);
  CheckPosition(t, game2, round2);
  // A mirrored league moves the two games' returns the same way in the other turn.
  GameSlot* other1 = t.league.Mirrored ? OtherGame(t, game1, round1) : nullptr;
  GameSlot* other2 = t.league.Mirrored ? OtherGame(t, game2, round2) : nullptr;
  std::swap(t.Schedule[game1][round1], t.Schedule[game2][round2]);
  if (other1 && other2 && other1 != other2 && other1 != &t.Schedule[game2][round2] &&
      other2 != &t.Schedule[game1][round1])
    std::swap(*other1, *other2);
  EvaluateSchedule(t);
}

void FlipVenue(Tournament& t, int32_t game, int32_t round) {
  CheckPosition(t, game, round);
  GameSlot& c = t.Schedule[game][round];
  // In two turns a pair plays once at each ground: its other game changes ground too.
  if (GameSlot* other = OtherGame(t, game, round)) *other = Flipped(*other);
  c = Flipped(c);
  if (!Is2002(t.league)) return EvaluateSchedule(t);
  // A cell with TeamA 0 (empty, or its host no club) stays as it is (-0 is
  // 0) and nothing is re-walked. ReevaluateTeam skips team 0, so a cell
  // (club, 0) re-walks only its club.
  if (c.TeamA != 0) {
    ReevaluateTeam(t, ClubA(c));
    ReevaluateTeam(t, c.TeamB);
  }
}

void SwapGamesByHand(Tournament& t, int32_t game1, int32_t round1, int32_t game2, int32_t round2) {
  SwapGames(t, game1, round1, game2, round2);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

void FlipVenueByHand(Tournament& t, int32_t game, int32_t round) {
  FlipVenue(t, game, round);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

}  // namespace zv
