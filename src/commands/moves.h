// The two manual moves ("Trocar JOGO de RODADA", "Mudar LOCAL do JOGO") and the
// command line's swap and flip: the numbers are asked one by one, round first,
// and each answer is converted and checked against the table before the next
// is asked, so that a bad answer stops the command at its own box.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/tournament.h"

namespace zv {

// Which number is asked: the swap's two positions, or the venue change's one.
enum class MovePrompt { Round1, Game1, Round2, Game2, Round, Game };

// Gives the text typed for a prompt; nullopt when the user cancelled.
using AskMoveNumber = std::function<std::optional<std::string>(MovePrompt)>;

// Asks round 1, game 1, round 2, game 2, then exchanges the two games. False,
// with nothing changed, when an answer was cancelled.
bool SwapGamesAsked(Tournament& t, const AskMoveNumber& ask);

// Asks round and game, then exchanges host and guest of that game. False,
// with nothing changed, when an answer was cancelled.
bool FlipVenueAsked(Tournament& t, const AskMoveNumber& ask);

}  // namespace zv
