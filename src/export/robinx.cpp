// The table in the research community's RobinX (ITC2021) XML: the instance
// (clubs, the league's slots and round robins, distances, its runs and
// no-repeat, travel objective) and, in the same file, the solution's games
// and objective value.
#include <cstdio>
#include <memory>

#include "export/text_formats.h"
#include "export/writers.h"
#include "io/rules_file.h"
#include "io/safe_write.h"
#include "export/facts_2002.h"
#include "model/club_walk.h"
#include "model/evaluate.h"

namespace zv {

namespace {

std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + XmlEscape(value) + "\"";
}
std::string Attr(const char* name, long long value) { return Attr(name, std::to_string(value)); }

// An XML comment's text may hold neither "--" nor end in '-'.
std::string Comment(const std::string& utf8) {
  std::string text;
  for (char c : XmlEscape(utf8)) {
    if (c == '-' && !text.empty() && text.back() == '-') text += ' ';
    text += c;
  }
  return "<!-- " + text + " -->";
}

std::string Slots(int32_t first, int32_t last) {
  std::string s;
  for (int32_t k = first; k <= last; ++k) {
    if (k > first) s += ';';
    s += std::to_string(k - 1);
  }
  return s;
}

// The rules as RobinX constraints: a fixed game is a GA1 over its one
// meeting and slot, a fixed venue a GA1 over every slot (the pair meets
// once), rounds without home games a CA1, and two clubs never both at home a
// CA4 that allows one home game of the two in every slot.
struct RuleConstraints {
  std::string capacity, game;
};

RuleConstraints ConstraintsOf(const Tournament& t, const Rules& rules, const std::string& allTeams) {
  RuleConstraints out;
  for (const Rule& r : rules.List) {
    const std::string note = "      " + Comment("restricoes.txt line " + std::to_string(r.Line) + ": " +
                                               RuleText(t, r)) + "\r\n";
    switch (r.Kind) {
      case RuleKind::Game:
      case RuleKind::Venue:
        out.game += note + "      <GA1" + Attr("max", 1) +
                    Attr("meetings", std::to_string(r.A - 1) + "," + std::to_string(r.B - 1) + ";") +
                    Attr("min", 1) + Attr("penalty", 1) +
                    Attr("slots", r.Kind == RuleKind::Game ? Slots(r.First, r.Last) : Slots(1, t.Rounds())) +
                    Attr("type", "HARD") + "/>\r\n";
        break;
      case RuleKind::NoHome:
        out.capacity += note + "      <CA1" + Attr("max", 0) + Attr("min", 0) + Attr("mode", "H") +
                        Attr("penalty", 1) + Attr("slots", Slots(r.First, r.Last)) +
                        Attr("teams", r.A - 1) + Attr("type", "HARD") + "/>\r\n";
        break;
      case RuleKind::NotTogether:
        out.capacity += note + "      <CA4" + Attr("max", 1) + Attr("min", 0) + Attr("mode1", "H") +
                        Attr("mode2", "EVERY") + Attr("penalty", 1) + Attr("slots", Slots(1, t.Rounds())) +
                        Attr("teams1", std::to_string(r.A - 1) + ";" + std::to_string(r.B - 1)) +
                        Attr("teams2", allTeams) + Attr("type", "HARD") + "/>\r\n";
        break;
    }
  }
  return out;
}

}  // namespace

std::string RobinXText(const Tournament& t, const Rules* rules) {
  // The measures of this table, as the evaluation counts them.
  const auto measured = std::make_unique<Tournament>(t);
  EvaluateSchedule(*measured);
  const long long travel = (long long)measured->TotalDistance, ni2 = measured->NI2, ni3 = measured->NI3,
                  others = measured->LeagueBreaks();
  const League& league = t.league;
  const bool y2002 = Has2002Facts(league);
  std::string games;
  long long skipped = 0;
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (IsEmpty(c)) continue;
      const int32_t host = VenueOf(c), guest = GuestOf(c);
      if (!IsLeagueClub(t, host) || !IsLeagueClub(t, guest)) {
        ++skipped;  // a side that is no club has no id in the format
        continue;
      }
      games += "    <ScheduledMatch" + Attr("home", host - 1) + Attr("away", guest - 1) +
               Attr("slot", k - 1) + "/>\r\n";
    }

  std::string allTeams;
  for (int i = 0; i < t.Teams(); ++i) {
    if (i) allTeams += ';';
    allTeams += std::to_string(i);
  }

  const RuleConstraints ruled = rules ? ConstraintsOf(t, *rules, allTeams) : RuleConstraints{};
  const long long broken = rules ? CountBroken(t.Schedule, *rules) : 0;

  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  // One file for both readers: the instance's elements, then the solution's
  // games; the solution's name and objective value sit in the MetaData.
  x += "<Instance>\r\n";
  x += "  <MetaData>\r\n";
  const std::string name = y2002 ? "Brasileirao2002" : league.Name.empty() ? "Liga" : league.Name;
  x += "    <InstanceName>" + XmlEscape(name) + "</InstanceName>\r\n";
  x += "    <SolutionName>Zuvodevezi</SolutionName>\r\n";
  x += "    <Contributor>Zuvodevezi</Contributor>\r\n";
  // The first round's date, when one is known.
  const std::string first = RoundDateOf(t, 1);
  if (first.size() == 10)
    x += "    <Date" + Attr("day", std::stoi(first.substr(8, 2))) + Attr("month", std::stoi(first.substr(5, 2))) +
         Attr("year", std::stoi(first.substr(0, 4))) + "/>\r\n";
  x += "    <Country>Brazil</Country>\r\n";
  x += "    <ObjectiveValue" + Attr("infeasibility", ni2 + ni3 + others + broken) + Attr("objective", travel) +
       "/>\r\n";
  const std::string beyondRun =
      league.MaxAwayRun == 2 ? "third or later away games in a row"
                             : "away games beyond " + std::to_string(league.MaxAwayRun) + " in a row";
  x += "    <Remarks>" +
       XmlEscape("Travel is charged from home to the first away venue, venue to venue along a run "
                 "of away games and home before the next home game; " +
                 std::string(league.TripHomeAtEnd ? "home again after the last game"
                                                  : "no trip home after the last game") +
                 ". infeasibility = games beyond a club's first in a slot (" + std::to_string(ni2) + ") + " +
                 beyondRun + " (" + std::to_string(ni3) + ")" +
                 (y2002 ? std::string()
                        : " + the league's other rules broken (" + std::to_string(others) + ")" +
                              (league.Mirrored ? "; the second round robin mirrors the first, which no "
                                                 "constraint of the format expresses"
                                               : "")) +
                 (rules ? " + broken rules of restricoes.txt (" + std::to_string(broken) + ")" : std::string()) +
                 "." +
                 (skipped ? " Games with a side that is no club left out: " + std::to_string(skipped) + "."
                          : std::string())) +
       "</Remarks>\r\n";
  x += "  </MetaData>\r\n";
  x += "  <Structure>\r\n";
  x += "    <Format leagueIds=\"0\">\r\n";
  x += "      <numberRoundRobin>" + std::to_string(league.Turns) + "</numberRoundRobin>\r\n";
  // R: more slots than games a club (29 for 25 in 2002); C: every club plays in every slot.
  x += std::string("      <compactness>") +
       (t.Rounds() == league.MinRounds() && league.Clubs % 2 == 0 ? "C" : "R") + "</compactness>\r\n";
  x += "    </Format>\r\n";
  x += "    <AdditionalGames/>\r\n";
  x += "  </Structure>\r\n";
  x += "  <ObjectiveFunction>\r\n";
  x += "    <Objective>TR</Objective>\r\n";
  x += "  </ObjectiveFunction>\r\n";
  x += "  <Data>\r\n";
  x += "    <Distances>\r\n";
  for (int32_t a = 1; a <= t.Teams(); ++a)
    for (int32_t b = 1; b <= t.Teams(); ++b)
    {
      // Appended piece by piece: N² lines, each short enough to need no
      // allocation of its own.
      x += "      <distance";
      x += Attr("dist", TeamDistance(t, a, b));
      x += Attr("team1", a - 1);
      x += Attr("team2", b - 1);
      x += "/>\r\n";
    }
  x += "    </Distances>\r\n";
  x += "  </Data>\r\n";
  x += "  <Resources>\r\n";
  x += "    <TeamGroups>\r\n";
  x += "      <teamGroup id=\"0\" name=\"All teams\"/>\r\n";
  x += "    </TeamGroups>\r\n";
  x += "    <LeagueGroups/>\r\n";
  x += "    <Leagues>\r\n";
  x += "      <league" + Attr("id", 0) + Attr("name", y2002 ? "Campeonato Brasileiro 2002" : name) + "/>\r\n";
  x += "    </Leagues>\r\n";
  x += "    <Teams>\r\n";
  for (int32_t a = 1; a <= t.Teams(); ++a)
    x += "      <team" + Attr("id", a - 1) + Attr("league", "0") + Attr("name", ClubName(t, a)) +
         Attr("teamGroups", "0") + "/>\r\n";
  x += "    </Teams>\r\n";
  x += "    <SlotGroups/>\r\n";
  x += "    <Slots>\r\n";
  for (int k = 1; k <= t.Rounds(); ++k)
    x += "      <slot" + Attr("id", k - 1) + Attr("name", "Rodada " + std::to_string(k)) + "/>\r\n";
  x += "    </Slots>\r\n";
  x += "  </Resources>\r\n";
  x += "  <Constraints>\r\n";
  x += "    <BasicConstraints/>\r\n";
  x += "    <CapacityConstraints>\r\n";
  // At most m away (home) games in any m + 1 consecutive games of a club.
  for (const auto& [mode, run] : {std::pair{"A", league.MaxAwayRun}, std::pair{"H", league.MaxHomeRun}})
    if (run > 0)
      x += "      <CA3" + Attr("intp", run + 1) + Attr("max", run) + Attr("min", 0) + Attr("mode1", mode) +
           Attr("mode2", "GAMES") + Attr("penalty", 1) + Attr("teams1", allTeams) +
           Attr("teams2", allTeams) + Attr("type", "HARD") + "/>\r\n";
  x += ruled.capacity;
  x += "    </CapacityConstraints>\r\n";
  if (!rules) {
    x += "    <GameConstraints/>\r\n";
  } else {
    // Every kind of rule has its constraint; the comment says so, so that a
    // reader knows none was dropped.
    x += "    " + Comment("restricoes.txt: all " + std::to_string(rules->List.size()) +
                          " rules are expressed as constraints; none is left out") + "\r\n";
    x += "    <GameConstraints>\r\n" + ruled.game + "    </GameConstraints>\r\n";
  }
  x += "    <BreakConstraints/>\r\n";
  x += "    <FairnessConstraints/>\r\n";
  if (league.NoRepeat) {
    // A pair's two meetings at least one slot apart: never in consecutive slots.
    x += "    <SeparationConstraints>\r\n";
    x += "      <SE1" + Attr("mode1", "SLOTS") + Attr("min", 1) + Attr("penalty", 1) + Attr("teams", allTeams) +
         Attr("type", "HARD") + "/>\r\n";
    x += "    </SeparationConstraints>\r\n";
  } else {
    x += "    <SeparationConstraints/>\r\n";
  }
  x += "  </Constraints>\r\n";
  x += "  <Games>\r\n" + games + "  </Games>\r\n";
  x += "</Instance>\r\n";
  return x;
}

void ExportRobinX(const Tournament& t, const std::string& file, const Rules* rules) {
  WriteFileReplacing(file, RobinXText(t, rules));
}

}  // namespace zv
