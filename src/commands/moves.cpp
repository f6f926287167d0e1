#include "commands/moves.h"

#include "io/integer.h"
#include "solver/moves.h"

namespace zv {

namespace {

int32_t Number(const AskMoveNumber& ask, MovePrompt prompt) { return StrToInt(ask(prompt)); }

}  // namespace

void SwapGamesAsked(Tournament& t, const AskMoveNumber& ask) {
  // Asked round first, but the move takes the game slot first.
  const int32_t round1 = Number(ask, MovePrompt::Round1);
  const int32_t game1 = Number(ask, MovePrompt::Game);
  const int32_t round2 = Number(ask, MovePrompt::Round2);
  const int32_t game2 = Number(ask, MovePrompt::Game);
  SwapGamesByHand(t, game1, round1, game2, round2);
}

void FlipVenueAsked(Tournament& t, const AskMoveNumber& ask) {
  const int32_t round = Number(ask, MovePrompt::Round1);
  const int32_t game = Number(ask, MovePrompt::Game);
  FlipVenueByHand(t, game, round);
}

}  // namespace zv
