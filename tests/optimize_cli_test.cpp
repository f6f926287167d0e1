// Tests of the command line's optimize step: its JSON line, its report (the
// run's layout, re-measured here) and report names that never replace a file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli_fixture.h"
#include "commands/tables.h"
#include "io/optimized_report.h"
#include "io/readers.h"
#include "io/text_reader.h"
#include "model/evaluate.h"

namespace {

using namespace zvtest;
using OptimizeCli = CliFixture;

// The value of "key" in a one-line JSON object, as text.
std::string Field(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\": ";
  const size_t at = line.find(k);
  if (at == std::string::npos) return "<missing " + key + ">";
  const size_t from = at + k.size();
  if (line[from] == '"') return line.substr(from + 1, line.find('"', from + 1) - from - 1);
  return line.substr(from, line.find_first_of(",}", from) - from);
}

// Reads a report's table back (host first, by name) and measures it.
zv::Tournament Remeasure(const std::string& dir, const std::string& report, std::string header[9]) {
  zv::Tournament t;
  zv::PrepareSolution(t, dir);
  zv::ClearSchedule(t);
  zv::TextReader r = zv::TextReader::Open(dir + "/" + report);
  for (int i = 0; i < 12; ++i) {
    const std::string line = r.ReadLine();
    if (i < 9) header[i] = line;
  }
  int round = 0, slot = 0;
  while (!r.Eof()) {
    const std::string line = r.ReadLine();
    if (line.rfind("Rodada ", 0) == 0) {
      round = std::stoi(line.substr(7));
      slot = 0;
      continue;
    }
    const size_t x = line.find("   X   ");
    if (x == std::string::npos) continue;
    const std::string host = line.substr(0, x);
    const std::string guest = line.substr(x + 7, line.find("           ", x + 7) - x - 7);
    int h = 0, g = 0;
    for (int c = 1; c <= zv::kTeams; ++c) {
      if (t.TeamNames[c] == host) h = c;
      if (t.TeamNames[c] == guest) g = c;
    }
    EXPECT_TRUE(h && g) << line;
    t.Schedule[++slot][round] = {h, g};
  }
  zv::EvaluateSchedule(t);
  zv::ComputeObjective(t, zv::kWeightNI2, zv::kWeightNI3);
  return t;
}

TEST_F(OptimizeCli, PrintsItsMeasuresAndWritesAReportThatRemeasuresTheSame) {
  const CliResult r = Run("--json --seed 5 --threads 2 --moves 100000 optimize");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no terminal: no progress line
  std::istringstream lines(r.out);
  std::string start, line;
  std::getline(lines, start);
  std::getline(lines, line);
  const char* keys[] = {"step", "FO", "TotalDistance", "NI2", "NI3", "LowerBound", "Bound", "Seed", "Threads",
                        "Moves", "Seconds", "StartTime", "EndTime", "report"};
  size_t last = 0;
  for (const char* k : keys) {  // every key, in this order
    const size_t at = line.find(std::string("\"") + k + "\": ");
    ASSERT_NE(at, std::string::npos) << k << " in " << line;
    EXPECT_GT(at + 1, last) << k;
    last = at;
  }
  EXPECT_EQ(Field(line, "step"), "optimize");
  EXPECT_EQ(Field(line, "NI2"), "0");
  EXPECT_EQ(Field(line, "NI3"), "0");
  EXPECT_EQ(Field(line, "FO"), Field(line, "TotalDistance"));
  EXPECT_EQ(Field(line, "Seed"), "5");
  EXPECT_EQ(Field(line, "Threads"), "2");
  EXPECT_GE(std::stoull(Field(line, "Moves")), 200000u);
  // So short a search does not wait for the end-aware bound: the root one, named.
  EXPECT_EQ(Field(line, "Bound"), "root");
  const std::string report = Field(line, "report");
  ASSERT_EQ(report.rfind("otimizada-", 0), 0u) << report;
  EXPECT_EQ(report.size(), std::string("otimizada-HHMMSS.txt").size());

  std::string header[9];
  const zv::Tournament t = Remeasure(dir_.string(), report, header);
  EXPECT_EQ(header[0], "Inicio:  " + Field(line, "StartTime"));
  EXPECT_EQ(header[1], "Termino: " + Field(line, "EndTime"));
  EXPECT_EQ(header[2], "FO_temp: " + Field(line, "FO"));
  EXPECT_EQ(header[3], "Dist\xE2ncia total percorrida: " + Field(line, "TotalDistance") + "  km");
  EXPECT_EQ(header[4], "NI2: 0");
  EXPECT_EQ(header[5], "NI3: 0");
  EXPECT_EQ(header[6], "Semente: 5");
  EXPECT_EQ(header[7], "Threads: 2");
  EXPECT_EQ(header[8], "Movimentos: 100000");
  EXPECT_EQ(t.NI2, 0);
  EXPECT_EQ(t.NI3, 0);
  EXPECT_EQ(std::to_string(static_cast<long long>(t.FO)), Field(line, "FO"));
}

// Searches that end in the same second, by a fixed clock: later reports take
// "-2", "-3", ...; a file already there under such a name keeps its bytes.
TEST_F(OptimizeCli, ReportsNeverReplaceAnotherFile) {
  zv::Tournament t;
  zv::PrepareSolution(t, dir_.string());
  t.EndTime.clear();  // the name comes from the clock
  std::tm clock{};
  clock.tm_hour = 14, clock.tm_min = 9, clock.tm_sec = 58;
  const zv::ReportParameters parameters = zv::OptimizerParameters(1, 1, 1000, 0);
  const auto write = [&] { return zv::WriteOptimizedReport(t, dir_.string(), clock, parameters); };
  EXPECT_EQ(write(), "otimizada-140958.txt");
  EXPECT_EQ(write(), "otimizada-140958-2.txt");
  EXPECT_EQ(write(), "otimizada-140958-3.txt");
  Put("otimizada-140958-7.txt", "mine");
  for (const char* next : {"-4", "-5", "-6", "-8", "-9"}) EXPECT_EQ(write(), std::string("otimizada-140958") + next + ".txt");
  EXPECT_EQ(Slurp(dir_ / "otimizada-140958-7.txt"), "mine");
}

TEST_F(OptimizeCli, TheTimeLimitAndTheTextLine) {
  // The budget holds the bound too, which now runs beside the search.
  const CliResult r = Run("--threads 1 --seconds 1 optimize");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string line = r.out.substr(r.out.find("\noptimize") + 1);
  for (const char* k : {"NI2=0", "NI3=0", "Seed=1", "Threads=1", "report=otimizada-"})
    EXPECT_NE(line.find(k), std::string::npos) << k << " in " << line;
}

TEST_F(OptimizeCli, BadOptionValuesAreUsageErrors) {
  for (const char* bad : {"--seed", "--seed -3 optimize", "--threads 0 optimize", "--threads x",
                          "--seconds -1 optimize", "--seconds nan", "--moves 0 optimize",
                          "--moves 1.5 optimize"}) {
    const CliResult r = Run(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("usage: zuvodevezi-cli"), std::string::npos) << bad;
  }
}

// The report is lost, not the searched table: the later steps still show it.
TEST_F(OptimizeCli, AMissingStadiumListEndsWithExitOneAfterTheLaterSteps) {
  std::filesystem::remove(dir_ / "Estadios.txt");
  const CliResult r = Run("--threads 1 --moves 1000 optimize table");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Estadios.txt: File not found"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Rodada 29"), std::string::npos);
}

}  // namespace
