// The two moves of the neighbourhood; each is its own inverse and leaves the
// measures (all but FO) exact for the table it produces.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

// Throw Error ("Rodada 30 fora da tabela (use 1 a 29)", "Jogo 0 ...") for a
// round or a game slot outside the league's table (1..29 and 1..13 in 2002).
void CheckRound(const Tournament& t, int32_t round);
void CheckGame(const Tournament& t, int32_t game);

// Exchanges two cells and evaluates the whole table; in a mirrored league the
// two games' returns are exchanged too, so the mirror holds. Positions
// outside the table: throws Error and changes nothing.
void SwapGames(Tournament& t, int32_t game1, int32_t round1, int32_t game2, int32_t round2);

// Negates TeamA of the cell and re-evaluates its clubs; in a league of two
// turns the pair's other game changes ground too (and the whole table is
// evaluated). Positions outside the table: throws Error and changes nothing.
void FlipVenue(Tournament& t, int32_t game, int32_t round);

// The same moves made by hand: the move, then FO of the table it leaves, so
// that what is shown and what the next run starts from belong together.
void SwapGamesByHand(Tournament& t, int32_t game1, int32_t round1, int32_t game2, int32_t round2);
void FlipVenueByHand(Tournament& t, int32_t game, int32_t round);

}  // namespace zv
