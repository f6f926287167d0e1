// The planner's rules file, "restricoes.txt": one rule a line, fields split by
// ';', read with the same line rules as the other input files.
//
//   jogo; HOST; GUEST; RODADA        this game, this host, this round
//   mando; HOST; GUEST               this pair plays at HOST's ground
//   sem-casa; CLUBE; RODADA[-RODADA] the club hosts no game in these rounds
//   nao-juntos; CLUBE1; CLUBE2       the two never both host in one round
//
// '#' starts a comment; blanks around a field are ignored; names are those of
// times.txt, in Windows-1252 or UTF-8.
#pragma once

#include <string>

#include "io/textfile.h"
#include "model/rules.h"
#include "model/tournament.h"

namespace zv {

constexpr const char* kRulesFile = "restricoes.txt";
// More rules than any season needs; beyond it a file is refused rather than
// slowing every count down.
constexpr int kMaxRules = 10000;

// Reads every rule of `in`, matching names against t.TeamNames. A bad line,
// or a rule that contradicts an earlier one or the round robin (a club fixed
// twice in a round, a pair fixed twice, a venue fixed both ways, a club that
// could no longer avoid a third away game in a row), throws
// Error("line N: ...", in.name()); nothing is returned then. Present is true.
Rules ReadRules(const Tournament& t, TextReader& in);

// The rules file at path (errors as TextReader::Open gives them, or as above).
Rules LoadRules(const Tournament& t, const std::string& path);

// dir's rules file when there is one; without it, no rules and Present false.
Rules LoadRulesIfPresent(const Tournament& t, const std::string& dir);

// A rule as a line of the file, names in UTF-8: "jogo; Vasco; Figueirense; 1".
std::string RuleText(const Tournament& t, const Rule& rule);

}  // namespace zv
