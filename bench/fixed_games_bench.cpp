// The optimizer around a planner's fixed games, and its stop with many
// threads, on the shipped data.
//
// usage: zv_fixed_games_bench [--seconds 1] [--threads 2]
//
// Games of data/melhores/melhor-2002.txt (a table without third away games)
// are fixed by rules: rounds 1, 1-2 and 1-8, three games in four all over the
// table, and every game. For each, from the start-up table, it prints the
// seconds until the search stands on a table keeping every rule (a search of
// one move per thread; -1 when it is not), then NR and km after a search of
// the given budget. Last, a search of 0.1 s on 1,024 threads: its seconds.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/tables.h"
#include "model/error.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "solver/search/optimize.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitError = 1;
constexpr int kManyThreads = 1024;
constexpr double kManyThreadsSeconds = 0.1;

struct Game {
  int host, guest, round;
};

// The games of a report in its layout: "Rodada N" lines, then one line per
// game, "HOST   X   GUEST   STADIUM" (names as in times.txt).
std::vector<Game> ReportGames(const zv::Tournament& t, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw zv::Error("cannot read " + path);
  auto club = [&](const std::string& name) {
    for (int i = 1; i <= zv::kTeams; ++i)
      if (t.TeamNames[i] == name) return i;
    throw zv::Error("no club named '" + name + "' in times.txt");
  };
  std::vector<Game> games;
  int round = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Rodada ", 0) == 0) round = std::atoi(line.c_str() + 7);
    const size_t x = line.find("   X   ");
    if (round == 0 || x == std::string::npos) continue;
    const std::string rest = line.substr(x + 7);
    games.push_back({club(line.substr(0, x)), club(rest.substr(0, rest.find("   "))), round});
  }
  return games;
}

struct Outcome {
  zv::OptimizeResult result;
  double km;
};

Outcome Search(const zv::Tournament& start, const zv::Rules* rules, int threads, double seconds, uint64_t moves) {
  auto t = std::make_unique<zv::Tournament>(start);
  zv::OptimizeOptions o;
  o.threads = threads;
  o.seconds = seconds;
  o.moves = moves;
  o.rules = rules;
  zv::OptimizeHooks quiet;
  const zv::OptimizeResult r = zv::Optimize(*t, o, quiet);
  return {r, t->TotalDistance};
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 1;
  int threads = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if ((s == "--seconds" || s == "--threads") && i + 1 < argc) {
      const double v = std::atof(argv[++i]);
      if (!(v > 0)) return kExitUsage;
      if (s == "--seconds") seconds = v;
      else threads = int(v);
    } else {
      std::fprintf(stderr, "usage: zv_fixed_games_bench [--seconds S] [--threads K]\n");
      return kExitUsage;
    }
  }
  try {
    auto t = std::make_unique<zv::Tournament>();
    zv::PrepareSolution(*t, ZV_DATA_DIR);
    const std::vector<Game> best = ReportGames(*t, std::string(ZV_DATA_DIR) + "/melhores/melhor-2002.txt");
    struct Case {
      const char* name;
      int lastRound, leaveEvery;  // rounds 1..lastRound, but every leaveEvery-th game (0: none)
    };
    const Case cases[] = {{"round 1", 1, 0},           {"rounds 1-2", 2, 0},
                          {"rounds 1-8", 8, 0},        {"3 games in 4", zv::kRounds, 4},
                          {"every game", zv::kRounds, 0}};
    std::printf("%-14s %6s %10s %4s %9s\n", "fixed", "games", "kept at s", "NR", "km");
    for (const Case& c : cases) {
      zv::Rules rules;
      rules.Present = true;
      int seen = 0;
      for (const Game& g : best)
        if (g.round <= c.lastRound && !(c.leaveEvery && ++seen % c.leaveEvery == 0))
          rules.List.push_back({zv::RuleKind::Game, g.host, g.guest, g.round, g.round,
                                int32_t(rules.List.size()) + 1});
      const Outcome first = Search(*t, &rules, threads, 0, 1);
      const Outcome full = Search(*t, &rules, threads, seconds, 0);
      std::printf("%-14s %6zu %10.3f %4d %9.0f\n", c.name, rules.List.size(),
                  first.result.feasible && first.result.rulesMet ? first.result.seconds : -1.0, full.result.rulesBroken, full.km);
    }
    auto many = std::make_unique<zv::Tournament>(*t);
    zv::OptimizeOptions o;
    o.threads = kManyThreads;
    o.seconds = kManyThreadsSeconds;
    zv::OptimizeHooks quiet;
    const zv::OptimizeResult r = zv::Optimize(*many, o, quiet);
    std::printf("%d threads, %.1f s budget: %.3f s, %llu moves\n", kManyThreads, kManyThreadsSeconds, r.seconds,
                static_cast<unsigned long long>(r.moves));
  } catch (const zv::Error& e) {
    std::fprintf(stderr, "zv_fixed_games_bench: %s\n", e.what());
    return kExitError;
  }
  return 0;
}
