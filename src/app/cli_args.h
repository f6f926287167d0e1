// The command line's arguments: parsed into steps without running anything, and
// the manual moves converted from what was typed, as the input boxes do.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/export.h"
#include "commands/moves.h"
#include "commands/optimize.h"
#include "model/tournament.h"
#include "commands/optimize.h"

namespace zv::cli {

constexpr size_t kSwapNumbers = 4;  // round, game, round, game
constexpr size_t kFlipNumbers = 2;  // round, game

struct Step {
  std::string name;
  std::vector<std::string> args;  // the words after it, as typed
};

struct Options {
  std::string dir = ".";
  bool json = false;
  std::vector<Step> steps;
  OptimizeOptions optimize;  // the optimizer's budget and randomness
  bool secondsGiven = false;  // --seconds was named: it also limits `bound`
  SearchKind search = SearchKind::Auto;  // --search beam|anneal
  uint64_t width = 0;                    // --width W: the beam's width, 0 grows with the time
  std::string resume;                    // --resume FILE: the search starts again from the table kept there
  std::string keep;                      // --keep FILE: where the best table so far is kept
  double keepSeconds = 60;               // --keep-every S: how often it is written while the search runs
};

// The steps the command line knows and how many words follow each.
struct StepSyntax {
  const char* name;
  size_t words;
};
constexpr StepSyntax kStepSyntax[] = {
    {"run", 0},      {"initial", 0},
    {"official", 0}, {"table", 0},
    {"clubs", 0},    {"bound", 0},
    {"optimize", 0}, {"swap", kSwapNumbers},
    {"flip", kFlipNumbers},
    {"export", 2},  // format and target
    {"rules", 0},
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

// The longest search asked for: about 31 years, beyond any run, within
// what the clocks count.
constexpr double kMaxSeconds = 1e9;

// A positive decimal number of seconds, e.g. 60 or 0.5, at most kMaxSeconds.
inline bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v <= 0 ||
      v > kMaxSeconds)
    return false;
  out = v;
  return true;
}

// One of the optimizer's options with its value ("--seed 5" or "--seed=5"):
// false when a[i] is none of them; a missing or bad value goes into problem.
inline bool ParseBudgetOption(const std::vector<std::string>& a, size_t& i, Options& o,
                              Parsed& problem) {
  static const char* const kNames[] = {"--seed", "--threads", "--seconds", "--moves", "--search", "--width",
                                       "--resume", "--keep", "--keep-every"};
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
    if (n == "--search") {
      ok = value == "beam" || value == "anneal";
      if (ok) o.search = value == "beam" ? SearchKind::Beam : SearchKind::Anneal;
      if (!ok) problem = {Outcome::Usage, "--search needs beam or anneal, not '" + value + "'"};
      return true;
    }
    if (n == "--resume" || n == "--keep") {
      ok = !value.empty();
      if (ok) (n == "--resume" ? o.resume : o.keep) = value;
      else problem = {Outcome::Usage, n + " needs a file"};
      return true;
    }
    if (n == "--keep-every") {
      ok = ParseSeconds(value, o.keepSeconds);
      if (!ok) problem = {Outcome::Usage, "--keep-every needs a number of seconds above 0, in digits (e.g. 60 or 0.5)"};
      return true;
    }
    if (n == "--width") {
      ok = ParseCount(value, uint64_t(1) << 40, count) && count >= 1;
      if (ok) o.width = count;
      else problem = {Outcome::Usage, "--width needs a whole number from 1 to 2^40, not '" + value + "'"};
      return true;
    }
    if (n == "--seconds") {
      ok = ParseSeconds(value, o.optimize.seconds);
      o.secondsGiven = ok;
    } else if (n == "--threads") {
      ok = ParseCount(value, kMaxThreads, count) && count >= 1;
      if (ok) o.optimize.threads = int(count);
    } else {
      ok = ParseCount(value, UINT64_MAX, count) && (n == "--seed" || count >= 1);
      if (ok) (n == "--seed" ? o.optimize.seed : o.optimize.moves) = count;
    }
    if (!ok) {
      const char* want = n == "--seconds" ? "a number of seconds above 0 and at most 1000000000, in digits (e.g. 60 or 0.5)"
                         : n == "--threads" ? "a whole number from 1 to 1024"
                         : n == "--moves"   ? "a positive whole number"
                                            : "a whole number";
      problem = {Outcome::Usage, n + " needs " + want + ", not '" + value + "'"};
    }
    return true;
  }
  return false;
}

inline const StepSyntax* FindStep(const std::string& name) {
  for (const StepSyntax& step : kStepSyntax)
    if (name == step.name) return &step;
  return nullptr;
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
    } else if (const StepSyntax* step = FindStep(s)) {
      const size_t n = step->words;
      if (a.size() - 1 - i < n) {
        if (s == "export") return {Outcome::Usage, "export needs a format and a target"};
        return {Outcome::Usage, s + " needs " + std::to_string(n) + " numbers"};
      }
      const auto first = a.begin() + static_cast<std::ptrdiff_t>(i + 1);
      std::vector<std::string> words(first, first + static_cast<std::ptrdiff_t>(n));
      ExportFormat format;
      if (s == "export" && !ExportFormatFromName(words[0], format))
        return {Outcome::Usage, "unknown export format '" + words[0] + "' (csv, ics or robinx)"};
      o.steps.push_back({s, std::move(words)});
      i += n;
    } else {
      return {Outcome::Usage, "unknown argument '" + s + "'"};
    }
  }
  return {};
}

// A swap or flip step on t: the numbers as typed, in the order the boxes ask them.
inline void ApplyManualMove(Tournament& t, const Step& step) {
  size_t next = 0;
  const AskMoveNumber typed = [&](MovePrompt) -> std::optional<std::string> {
    return step.args.at(next++);
  };
  if (step.name == "swap")
    SwapGamesAsked(t, typed);
  else
    FlipVenueAsked(t, typed);
}

}  // namespace zv::cli
