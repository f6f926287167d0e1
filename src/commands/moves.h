// The two manual moves ("Trocar JOGO de RODADA", "Mudar LOCAL do JOGO") and the
// command line's swap and flip: the numbers are asked one by one, round first,
// and each answer is converted before the next is asked, so that a bad answer
// stops the command there.
#pragma once

#include <functional>
#include <string>

#include "model/tournament.h"

namespace zv {

enum class MovePrompt { Round1, Game, Round2 };

// Gives the text typed for a prompt ("" for Cancel, which is no number).
using AskMoveNumber = std::function<std::string(MovePrompt)>;

// Asks round 1, game 1, round 2, game 2, then exchanges the two games.
void SwapGamesAsked(Tournament& t, const AskMoveNumber& ask);

// Asks round and game, then exchanges host and guest of that game.
void FlipVenueAsked(Tournament& t, const AskMoveNumber& ask);

}  // namespace zv
