// The league file's reader alone: any bytes either give a league whose sizes
// fit the table (clubs 2..40, rounds enough for its turns and within the
// table) or one error naming the file and, where there is one, its line.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "io/league_file.h"
#include "io/text_reader.h"
#include "model/error.h"
#include "model/league.h"

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  League l;
  try {
    TextReader in(std::string(reinterpret_cast<const char*>(data), size), kLeagueFile);
    l = ReadLeague(in);
  } catch (const Error& e) {
    if (e.file() != kLeagueFile) fuzz::Fault("an error that names no league file");
    return 0;
  }
  if (l.Clubs < 2 || l.Clubs > kMaxTeams) fuzz::Fault("a league of clubs the table cannot hold");
  if (l.Turns < 1 || l.Turns > 2) fuzz::Fault("a league of neither one nor two turns");
  if (l.Rounds < l.MinRounds() || l.Rounds > kMaxRounds) fuzz::Fault("rounds the turns or the table cannot hold");
  if (l.Slots() > kMaxSlots) fuzz::Fault("more slots than the table holds");
  if (l.Mirrored && (l.Turns != 2 || l.Rounds % 2 != 0)) fuzz::Fault("a mirror of no second turn");
  if (l.MaxAwayRun < 0 || l.MaxHomeRun < 0) fuzz::Fault("a negative run");
  return 0;
}
