// The 2002 championship as a league description.
#include "model/league.h"

namespace zv {

League League2002() { return League{}; }

LeagueShape Shape2002() { return LeagueShape{}; }

bool Is2002(const LeagueShape& l) { return l == Shape2002(); }

bool ReadsFilesAs2002(const LeagueShape& l) { return Is2002(l); }

bool Has2002Facts(const LeagueShape& l) { return Is2002(l); }

}  // namespace zv
