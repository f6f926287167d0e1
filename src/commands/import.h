// "import robinx": a travelling tournament instance in RobinX XML made into a
// league folder, so that every step works on it; a solution of it kept as
// the folder's table as played, to be measured.
#pragma once

#include <string>

namespace zv {

// What an import wrote.
struct ImportResult {
  int clubs = 0, rounds = 0, games = 0;  // games: of the solution, when one was given
};

// Writes liga.txt, times.txt and Estadios.txt into dir (created when new;
// refused when it already holds any of them, so that nothing is replaced),
// and with a solution file its games as the table as played ("solucao.txt").
// Constraints that are the planner's rules as the export writes them (a
// game, a venue, rounds without home games, two clubs never both at home)
// become the folder's rules file.
// A file with rules the program cannot express is refused, naming them; so
// are distances that differ by direction, and team names Windows-1252
// cannot write.
ImportResult ImportRobinX(const std::string& file, const std::string& dir, const std::string& solution = {});

}  // namespace zv
