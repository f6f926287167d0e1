// The line rules the planner's small text files share (rules, league): fields
// split by ';', blanks around them ignored, '#' starts a comment.
#pragma once

#include <string>
#include <vector>

namespace zv {

// s without blanks (space, tab) at either end.
std::string Trimmed(const std::string& s);
// The fields of line `number` (from 1) of file: a UTF-8 byte-order mark
// opening the file dropped, a comment cut off; none for a blank line. A line
// holding an LF (lines end in CR LF or CR, so a bare LF joins two) throws
// Error("line N: ...", file, N).
std::vector<std::string> LineFields(int number, const std::string& raw, const std::string& file);
// A field as the user sees it in a message: UTF-8 whether it came in UTF-8
// or Windows-1252, control and invisible characters drawn.
std::string ShownField(const std::string& field);
// The same, cut to its first kMaxExcerpt characters and "..." when longer: a
// message quotes a bounded part of a line, never a whole file.
constexpr size_t kMaxExcerpt = 80;
std::string ShownExcerpt(const std::string& field);
// True when the text has a byte of 128 or more (not plain ASCII).
bool HasHighByte(const std::string& s);

}  // namespace zv
