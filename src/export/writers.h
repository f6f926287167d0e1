// Writers that take the current table to other tools: a spreadsheet (CSV), the
// clubs' calendars (iCalendar) and the research format (RobinX XML).
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "model/rules.h"
#include "model/tournament.h"

namespace zv {

// Each writer replaces its target atomically (temporary file, then rename) and
// throws zv::Error naming the file when it cannot. Only a regular file, or a
// link to one or to nothing, is replaced: a device, FIFO, socket or directory
// is refused.
// With rules, the CSV's last column `fixed` names what a rule fixes of a game
// ("jogo": its round and host, "mando": its host); it is empty otherwise.
void ExportCsv(const Tournament& t, const std::string& file, const Rules* rules = nullptr);
// One .ics file per club in dir; returns the files written. Each game keeps
// one UID (league, season, pair, turn) wherever it moves; its SEQUENCE grows
// over the calendar already at the file when its date, ground or stadium
// changed. DTSTAMP is written (UTC; 0: now).
std::vector<std::string> ExportIcs(const Tournament& t, const std::string& dir, std::time_t written = 0);
// The calendars ExportIcs writes into dir, each file's path and bytes, in
// club order; nothing is written (the calendars already there are read).
std::vector<std::pair<std::string, std::string>> IcsCalendars(const Tournament& t, const std::string& dir,
                                                              std::time_t written = 0);
// With rules, they become RobinX constraints after the one on away games.
void ExportRobinX(const Tournament& t, const std::string& file, const Rules* rules = nullptr);

// What the rules fix of the game between clubs a and b: "jogo", "mando" or "".
std::string FixedBy(const Rules* rules, int32_t a, int32_t b);

// The bytes the CSV and RobinX writers write, e.g. for standard output.
std::string CsvText(const Tournament& t, const Rules* rules = nullptr);
std::string RobinXText(const Tournament& t, const Rules* rules = nullptr);

}  // namespace zv
