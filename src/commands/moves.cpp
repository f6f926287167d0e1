#include "commands/moves.h"

#include "io/integer.h"
#include "solver/run2002/moves.h"

namespace zv {

namespace {

bool IsRound(MovePrompt p) {
  return p == MovePrompt::Round1 || p == MovePrompt::Round2 || p == MovePrompt::Round;
}

// One answer, converted and checked at once; false when it was cancelled.
bool Number(const Tournament& t, const AskMoveNumber& ask, MovePrompt prompt, int32_t& value) {
  const std::optional<std::string> typed = ask(prompt);
  if (!typed) return false;
  value = StrToInt(*typed);
  if (IsRound(prompt))
    CheckRound(t, value);
  else
    CheckGame(t, value);
  return true;
}

}  // namespace

bool SwapGamesAsked(Tournament& t, const AskMoveNumber& ask) {
  // Asked round first, but the move takes the game slot first.
  int32_t round1 = 0, game1 = 0, round2 = 0, game2 = 0;
  if (!Number(t, ask, MovePrompt::Round1, round1) || !Number(t, ask, MovePrompt::Game1, game1) ||
      !Number(t, ask, MovePrompt::Round2, round2) || !Number(t, ask, MovePrompt::Game2, game2))
    return false;
  SwapGamesByHand(t, game1, round1, game2, round2);
  return true;
}

bool FlipVenueAsked(Tournament& t, const AskMoveNumber& ask) {
  int32_t round = 0, game = 0;
  if (!Number(t, ask, MovePrompt::Round, round) || !Number(t, ask, MovePrompt::Game, game)) return false;
  FlipVenueByHand(t, game, round);
  return true;
}

}  // namespace zv
