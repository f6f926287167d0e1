// Placeholder bodies until the writers land.
#include "export/club_measures.h"
#include "export/facts_2002.h"
#include "export/writers.h"
#include "model/error.h"

namespace zv {

void MeasureClubs(const Tournament&, ClubMeasures (&out)[kTeams + 1]) {
  for (auto& m : out) m = {};
}
std::vector<Visit> ClubGames(const Tournament&, int32_t) { return {}; }
std::string RoundDate(int) { return {}; }
std::optional<Place> ClubPlace(const std::string&) { return std::nullopt; }
void ExportCsv(const Tournament&, const std::string& file) { throw Error("not built yet", file); }
std::vector<std::string> ExportIcs(const Tournament&, const std::string& dir) {
  throw Error("not built yet", dir);
}
void ExportRobinX(const Tournament&, const std::string& file) { throw Error("not built yet", file); }

}  // namespace zv
