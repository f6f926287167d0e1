// Conversion of the files' Windows-1252 bytes to UTF-8 for display on
// terminals and in windows, and back for names typed by the user.
#pragma once

#include <string>
#include <vector>

namespace zv {

std::string Cp1252ToUtf8(const std::string& bytes);

// Whether bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsValidUtf8(const std::string& bytes);

// How the program reads a file's text: as UTF-8 when its bytes are valid
// UTF-8 and hold a character beyond ASCII (no Windows-1252 text with accents
// is likely to be), else as Windows-1252, in which every byte is a character.
// The lines of one file are judged together: a file is in one encoding.
bool ReadsAsUtf8(const std::vector<std::string>& lines);

// UTF-8 text to Windows-1252 bytes, for names typed or saved in UTF-8. False
// (and *out unchanged) when the text is not UTF-8 or holds a character that
// Windows-1252 lacks.
bool Utf8ToCp1252(const std::string& utf8, std::string* out);

// UTF-8 text made safe and visible for a message or a terminal line: control
// characters drawn as their control pictures (LF as U+240A, NUL as U+2400,
// DEL as U+2421), a no-break space as U+237D, other invisible characters and
// malformed bytes as U+FFFD. A name that differs from another by such a
// character then shows the difference.
std::string VisibleUtf8(const std::string& utf8);

// Text in the character set of the current LC_CTYPE locale (such as a time of
// day formatted under it) to UTF-8. Bytes that do not convert are kept as
// they are; a UTF-8 locale gives the text unchanged.
std::string LocaleToUtf8(const std::string& text);

}  // namespace zv
