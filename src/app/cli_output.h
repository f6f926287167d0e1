// The command line's output: one line (or JSON object) per step on standard
// output, errors and warnings on standard error, the exported bytes where asked.
#pragma once

#include <string>

#include "app/cli_args.h"
#include "app/record.h"
#include "io/readers.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "commands/bound.h"

namespace zv::cli {

constexpr const char* kProg = "zuvodevezi-cli";
constexpr const char* kStdoutName = "standard output";
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

// What --help prints.
extern const char* const kUsage;
// The problem and the usage on standard error; the exit status of a usage error.
int Usage(const std::string& problem);

// Sends what was printed on its way; throws Error naming standard output when
// the write failed (a full disk, a closed terminal).
void FlushOutput();
void Print(const Record& r, const Options& o);
// An error as one line on standard error, the bytes from files drawn, not sent.
void PrintError(const std::string& file, const std::string& message);
// A name from the files (Windows-1252) for the terminal.
std::string Visible(const std::string& cp1252);

// The measures every step that changes the table prints; NR where rules.Present.
Record Measures(const zv::Tournament& t, const std::string& step, const zv::Rules& rules);
void PrintTable(const zv::Tournament& t, bool json);
void PrintBound(const zv::LowerBoundResult& b, const Options& o);
void PrintClubs(const zv::Tournament& t, const Options& o, const zv::Rules& rules);
void PrintRules(const zv::Tournament& t, const Options& o, const zv::Rules& rules);

// What a reader noticed, as warnings.
void ReportNotices(const zv::ReadNotices& n, const char* droppedWhat = "beyond the table were dropped");
void ReportStadiumNotices(const zv::ReadNotices& n);

// Writes bytes to fd whole; throws Error naming standard output.
void WriteData(int fd, const std::string& bytes);

}  // namespace zv::cli
