// The table as a spreadsheet: one CSV row per game (RFC 4180, UTF-8, CR LF),
// with its date, its sides, the host's stadium and the km each side is charged.
#include <memory>

#include "export/facts_2002.h"
#include "export/game_legs.h"
#include "export/text_formats.h"
#include "export/writers.h"
#include "io/encoding.h"
#include "io/safe_write.h"

namespace zv {

namespace {

std::string Row(std::initializer_list<std::string> fields) {
  std::string row;
  for (const std::string& f : fields) {
    if (!row.empty()) row += ',';
    row += CsvField(f);
  }
  return row + "\r\n";
}

}  // namespace

std::string FixedBy(const Rules* rules, int32_t a, int32_t b) {
  if (!rules) return {};
  std::string what;
  for (const Rule& r : rules->List) {
    if (!((r.A == a && r.B == b) || (r.A == b && r.B == a))) continue;
    if (r.Kind == RuleKind::Game) return "jogo";  // the stronger of the two
    if (r.Kind == RuleKind::Venue) what = "mando";
  }
  return what;
}

std::string CsvText(const Tournament& t, const Rules* rules) {
  auto legs = std::make_unique<CellLegs>();
  ComputeLegs(t, *legs);
  std::string out =
      Row({"round", "slot", "date", "host", "guest", "stadium", "guest_km", "host_km", "fixed"});
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (IsEmpty(c)) continue;
      const int32_t host = VenueOf(c), guest = GuestOf(c);
      const bool hostIsClub = IsLeagueClub(t, host);
      const bool guestIsClub = IsLeagueClub(t, guest);
      out += Row({std::to_string(k), std::to_string(l), RoundDateOf(t, k), ClubName(t, host),
                  ClubName(t, guest), hostIsClub ? Cp1252ToUtf8(t.StadiumNames[host]) : "",
                  std::to_string(guestIsClub && guest != host ? legs->km[l][k][guest] : 0),
                  std::to_string(hostIsClub ? legs->km[l][k][host] : 0), FixedBy(rules, host, guest)});
    }
  return out;
}

void ExportCsv(const Tournament& t, const std::string& file, const Rules* rules) {
  WriteFileReplacing(file, CsvText(t, rules));
}

}  // namespace zv
