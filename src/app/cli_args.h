// The command line's arguments: parsed into steps without running anything, and
// the manual moves converted from what was typed, as the input boxes do.
#pragma once

#include <charconv>
#include <cmath>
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
  // The optimizer's budget and randomness.
  uint64_t seed = 1;
  int threads = 0;       // 0: the number of cores
  double seconds = 30;   // time limit, unless moves is given
  uint64_t moves = 0;    // moves per thread; replaces the time limit when > 0
};

enum class Outcome { Run, Help, Usage };

struct Parsed {
  Outcome outcome = Outcome::Run;
  std::string problem;  // for Usage: what was wrong
};

constexpr int kMaxThreads = 1024;

// A whole number of decimal digits only (no sign, no blanks) up to max.
inline bool ParseCount(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  uint64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v > max) return false;
  out = v;
  return true;
}

// A positive decimal number of seconds, e.g. 60 or 0.5.
inline bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v <= 0)
    return false;
  out = v;
  return true;
}

// One of the optimizer's options with its value ("--seed 5" or "--seed=5"):
// false when a[i] is none of them; a missing or bad value goes into problem.
inline bool ParseBudgetOption(const std::vector<std::string>& a, size_t& i, Options& o,
                              Parsed& problem) {
  static const char* const kNames[] = {"--seed", "--threads", "--seconds", "--moves"};
  const std::string& s = a[i];
  for (const char* name : kNames) {
    const std::string n = name;
    std::string value;
    if (s == n) {
      if (i + 1 >= a.size()) {
        problem = {Outcome::Usage, n + " needs a value"};
        return true;
      }
      value = a[++i];
    } else if (s.rfind(n + "=", 0) == 0) {
      value = s.substr(n.size() + 1);
    } else {
      continue;
    }
    uint64_t count = 0;
    bool ok;
    if (n == "--seconds") {
      ok = ParseSeconds(value, o.seconds);
    } else if (n == "--threads") {
      ok = ParseCount(value, kMaxThreads, count) && count >= 1;
      if (ok) o.threads = int(count);
    } else {
      ok = ParseCount(value, UINT64_MAX, count) && (n == "--seed" || count >= 1);
      if (ok) (n == "--seed" ? o.seed : o.moves) = count;
    }
    if (!ok) {
      const char* want = n == "--seconds" ? "a positive number of seconds"
                         : n == "--threads" ? "a whole number from 1 to 1024"
                         : n == "--moves"   ? "a positive whole number"
                                            : "a whole number";
      problem = {Outcome::Usage, n + " needs " + want + ", not '" + value + "'"};
    }
    return true;
  }
  return false;
}

// Reads args (without the program name) into o. Nothing is printed here.
inline Parsed ParseArgs(const std::vector<std::string>& a, Options& o) {
  const std::string dirPrefix = "--dir=";
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& s = a[i];
    if (s == "--help" || s == "-h") return {Outcome::Help, {}};
    Parsed problem;
    if (ParseBudgetOption(a, i, o, problem)) {
      if (problem.outcome != Outcome::Run) return problem;
      continue;
    }
    if (s == "--json") {
      o.json = true;
    } else if (s == "--dir") {
      if (i + 1 >= a.size()) return {Outcome::Usage, "--dir needs a directory"};
      o.dir = a[++i];
    } else if (s.rfind(dirPrefix, 0) == 0) {
      o.dir = s.substr(dirPrefix.size());
    } else if (s == "run" || s == "initial" || s == "official" || s == "table" ||
               s == "optimize" || s == "clubs" || s == "bound") {
      o.steps.push_back({s, {}});
    } else if (s == "swap" || s == "flip") {
      const size_t n = s == "swap" ? kSwapNumbers : kFlipNumbers;
      if (a.size() - 1 - i < n)
        return {Outcome::Usage, s + " needs " + std::to_string(n) + " numbers"};
      const auto first = a.begin() + static_cast<std::ptrdiff_t>(i + 1);
      o.steps.push_back({s, std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(n))});
      i += n;
    } else if (s == "export") {
      if (a.size() - 1 - i < 2) return {Outcome::Usage, "export needs a format and a target"};
      const std::string& format = a[i + 1];
      if (format != "csv" && format != "ics" && format != "robinx")
        return {Outcome::Usage, "unknown export format '" + format + "' (csv, ics or robinx)"};
      o.steps.push_back({s, {format, a[i + 2]}});
      i += 2;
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
    SwapGamesByHand(t, game1, round1, game2, round2);
  } else {
    const int32_t round = StrToInt(step.args.at(0));
    const int32_t game = StrToInt(step.args.at(1));
    FlipVenueByHand(t, game, round);
  }
}

}  // namespace zv::cli
