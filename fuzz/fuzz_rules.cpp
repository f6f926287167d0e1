// The planner's rules reader alone: any bytes either give rules inside the
// table's ranges, which read back the same from their own text, or one error
// naming a line; the count of broken rules never reads outside the table.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_util.h"
#include "io/rules_file.h"
#include "model/error.h"
#include "model/rules.h"

using namespace zv;

namespace {

bool InRange(const Rule& r) {
  const bool rounds = r.Kind == RuleKind::Venue || r.Kind == RuleKind::NotTogether
                          ? r.First == 0 && r.Last == 0
                          : r.First >= 1 && r.First <= r.Last && r.Last <= kRounds;
  const bool second = r.Kind == RuleKind::NoHome ? r.B == 0 : IsClub(r.B) && r.B != r.A;
  return IsClub(r.A) && second && rounds && r.Line >= 1;
}

bool SameRule(const Rule& a, const Rule& b) {
  return a.Kind == b.Kind && a.A == b.A && a.B == b.B && a.First == b.First && a.Last == b.Last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Tournament& t = fuzz::OfficialTournament();
  Rules rules;
  try {
    TextReader in(std::string(reinterpret_cast<const char*>(data), size), kRulesFile);
    rules = ReadRules(t, in);
  } catch (const Error& e) {
    if (e.file() != kRulesFile) fuzz::Fault("an error that names no rules file");
    return 0;
  }
  if (!rules.Present) fuzz::Fault("rules read without Present");
  for (const Rule& r : rules.List)
    if (!InRange(r)) fuzz::Fault("a rule outside the table's ranges");
  CountBroken(t.Schedule, rules);

  // The rules' own text, one a line, gives the same rules again.
  std::string text;
  for (const Rule& r : rules.List) text += RuleText(t, r) + "\r\n";
  Rules again;
  try {
    TextReader in(text, kRulesFile);
    again = ReadRules(t, in);
  } catch (const Error&) {
    fuzz::Fault("the rules' own text is refused");
  }
  if (again.List.size() != rules.List.size()) fuzz::Fault("the rules' own text reads otherwise");
  for (size_t i = 0; i < rules.List.size(); ++i)
    if (!SameRule(again.List[i], rules.List[i])) fuzz::Fault("a rule reads back otherwise");
  return 0;
}
