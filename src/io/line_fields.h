// The line rules the planner's small text files share (rules, league): fields
// split by ';', blanks around them ignored, '#' starts a comment.
#pragma once

#include <string>
#include <vector>

namespace zv {

// s without blanks (space, tab) at either end.
std::string Trimmed(const std::string& s);
// The line's fields between ';', each trimmed; one field when there is no ';'.
std::vector<std::string> Fields(const std::string& line);
// The part of line `number` (from 1) that holds fields: a UTF-8 byte-order
// mark opening the file dropped, a comment cut off. *lineFeed tells whether
// the line holds an LF (lines end in CR LF or CR, so a bare LF joins two).
std::string LineContent(int number, const std::string& raw, bool* lineFeed);
// A field as the user sees it in a message: UTF-8 whether it came in UTF-8
// or Windows-1252, control and invisible characters drawn.
std::string ShownField(const std::string& field);
// True when the text has a byte of 128 or more (not plain ASCII).
bool HasHighByte(const std::string& s);

}  // namespace zv
