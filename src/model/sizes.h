// The sizes of a league's data: the 2002 championship's, and the most any
// league may have, which the per-club and per-round arrays hold.
#pragma once

namespace zv {

constexpr int kTeams = 26;   // the 2002 clubs, numbered 1..26; 0 means "no club"
constexpr int kRounds = 29;  // the 2002 rounds 1..29
constexpr int kSlots = 13;   // the 2002 game slots 1..13 in every round

constexpr int kMaxTeams = 40;              // any league: clubs 1..40
constexpr int kMaxRounds = 100;            // rounds 1..100 (40 clubs, two turns: 78 at least)
constexpr int kMaxSlots = kMaxTeams / 2;   // game slots 1..20

}  // namespace zv
