// The command line's arguments: parsed into steps without running anything, and
// the manual moves converted from what was typed, as the input boxes do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/integer.h"
#include "model/tournament.h"
#include "solver/moves.h"

namespace zv::cli {

constexpr size_t kSwapNumbers = 4;  // round, game, round, game
constexpr size_t kFlipNumbers = 2;  // round, game

struct Step {
  std::string name;
  std::vector<std::string> args;  // the numbers as typed
};

struct Options {
  std::string dir = ".";
  bool json = false;
  std::vector<Step> steps;
};

enum class Outcome { Run, Help, Usage };

struct Parsed {
  Outcome outcome = Outcome::Run;
  std::string problem;  // for Usage: what was wrong
};

// Reads args (without the program name) into o. Nothing is printed here.
inline Parsed ParseArgs(const std::vector<std::string>& a, Options& o) {
  const std::string dirPrefix = "--dir=";
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& s = a[i];
    if (s == "--help" || s == "-h") return {Outcome::Help, {}};
    if (s == "--json") {
      o.json = true;
    } else if (s == "--dir") {
      if (i + 1 >= a.size()) return {Outcome::Usage, "--dir needs a directory"};
      o.dir = a[++i];
    } else if (s.rfind(dirPrefix, 0) == 0) {
      o.dir = s.substr(dirPrefix.size());
    } else if (s == "run" || s == "initial" || s == "official" || s == "table" ||
               s == "bound") {
      o.steps.push_back({s, {}});
    } else if (s == "swap" || s == "flip") {
      const size_t n = s == "swap" ? kSwapNumbers : kFlipNumbers;
      if (a.size() - 1 - i < n)
        return {Outcome::Usage, s + " needs " + std::to_string(n) + " numbers"};
      const auto first = a.begin() + static_cast<std::ptrdiff_t>(i + 1);
      o.steps.push_back({s, std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(n))});
      i += n;
    } else {
      return {Outcome::Usage, "unknown argument '" + s + "'"};
    }
  }
  return {};
}

// A swap or flip step on t. Each number is converted before the next is looked
// at, as the boxes do; a bad number or a position outside the table throws.
inline void ApplyManualMove(Tournament& t, const Step& step) {
  if (step.name == "swap") {
    const int32_t round1 = StrToInt(step.args.at(0));
    const int32_t game1 = StrToInt(step.args.at(1));
    const int32_t round2 = StrToInt(step.args.at(2));
    const int32_t game2 = StrToInt(step.args.at(3));
    SwapGames(t, game1, round1, game2, round2);
  } else {
    const int32_t round = StrToInt(step.args.at(0));
    const int32_t game = StrToInt(step.args.at(1));
    FlipVenue(t, game, round);
  }
}

}  // namespace zv::cli
