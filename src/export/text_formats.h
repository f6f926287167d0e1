// Text forms the writers share: CSV fields, iCalendar text and line folding,
// XML escaping and ASCII file-name slugs. Input and output are UTF-8.
#pragma once

#include <string>

namespace zv {

struct Tournament;

// A CSV field, quoted (with doubled quotes) when it holds a comma, a quote,
// CR or LF, or starts or ends with a blank.
std::string CsvField(const std::string& utf8);

// iCalendar TEXT: backslash, semicolon and comma escaped, a line feed as \n;
// other control characters, which TEXT may not hold, become U+FFFD.
std::string IcsText(const std::string& utf8);

// One content line folded so that no line exceeds 75 octets (without the CR
// LF), never inside a UTF-8 sequence; every line ends in CR LF.
std::string IcsFold(const std::string& line);

// XML character data and attribute values: & < > " ' escaped, tab and line
// feed as character references, other control characters as U+FFFD.
std::string XmlEscape(const std::string& utf8);

// Lower-case ASCII letters and digits of a name, accents dropped, other runs
// of characters as one hyphen; "clube" when nothing is left.
std::string AsciiSlug(const std::string& utf8);

// The club's name in UTF-8, or the marker for no club.
std::string ClubName(const Tournament& t, int team);

}  // namespace zv
