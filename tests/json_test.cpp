// Tests that every line the command line prints with --json is one valid JSON
// object in UTF-8, the table included, whatever bytes the names hold.
#include "app/json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "io/encoding.h"
#include "json_value.h"

namespace {

using zv::cli::JsonCp1252;
using zv::cli::JsonString;
using zvtest::JsonReader;
using zvtest::JsonValue;
namespace fs = std::filesystem;

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

// Invalid input gives one U+FFFD for each byte, not one for each sequence: the surrogate's 3 bytes
// become 3 marks and the 4 bytes beyond U+10FFFF become 4. DEL, C1 controls and U+2028 and U+2029
// are escaped although JSON would allow them raw. The case with a NUL passes its length, 6,
// because a string built from the bare literal would end at the NUL.
TEST(JsonString, EscapesControlsAndReplacesInvalidUtf8) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain", "Vasco", "\"Vasco\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"C0 controls, NUL included", std::string("a\nb\x01\0c", 6), "\"a\\u000ab\\u0001\\u0000c\""},
      {"DEL", "\x7F", "\"\\u007f\""},
      {"C1 control U+0085", "\xC2\x85", "\"\\u0085\""},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"valid 2, 3 and 4 byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"a lone Latin-1 byte", "S\xE3o", "\"S" + kFffd + "o\""},
      {"a cut sequence", "\xE2\x82", "\"" + kFffd + kFffd + "\""},
      {"an overlong form", "\xC0\xAF", "\"" + kFffd + kFffd + "\""},
      {"a surrogate", "\xED\xA0\x80", "\"" + kFffd + kFffd + kFffd + "\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"" + kFffd + kFffd + kFffd + kFffd + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JsonString(c.in), c.out);
    // This parses the expected text rather than the output, so a mistake in the table of cases
    // shows up as well.
    EXPECT_TRUE(JsonReader::Parse(c.out).has_value());
  }
}

TEST(JsonString, AnyBytesGiveAValidString) {
  // The fixed seed repeats the same inputs on each run with a given standard library, so a failure
  // can be reproduced. Both ranges are inclusive: the empty string and every byte value can occur.
  std::mt19937 gen(2002);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string s(size_t(length(gen)), '\0');
    for (char& c : s) c = char(byte(gen));
    const std::string json = JsonString(s);
    const auto v = JsonReader::Parse(json);
    // Has to be an ASSERT, as v is dereferenced below.
    ASSERT_TRUE(v.has_value()) << json;
    // The text comes back, or with U+FFFD where it was no UTF-8.
    EXPECT_TRUE(v->text == s || v->text.find(kFffd) != std::string::npos);
  }
}

// The comparison is made on the parsed value, so it checks which characters arrive and not how
// they are escaped: the line feed case expects a real line feed.
TEST(JsonCp1252, NamesFromTheFilesInUtf8) {
  const struct {
    std::string in, text;
  } cases[] = {
      {"Gr\xEAmio", "Gr\xC3\xAAmio"},
      {"\x80 \x85", "\xE2\x82\xAC \xE2\x80\xA6"},  // the euro sign and the ellipsis, no controls
      {"\x81", kFffd},                            // unassigned in Windows-1252
      {"a\nb", "a\nb"},
  };
  for (const auto& c : cases) {
    const auto v = JsonReader::Parse(JsonCp1252(c.in));
    ASSERT_TRUE(v.has_value()) << c.in;
    EXPECT_EQ(v->text, c.text);
  }
}

TEST(LocaleToUtf8, KeepsUtf8AndAsciiText) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    // setlocale returns null when the system lacks the locale, and the test then stops instead of
    // checking under the wrong one.
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
    EXPECT_EQ(zv::LocaleToUtf8("14:09:58"), "14:09:58");
    EXPECT_EQ(zv::LocaleToUtf8(""), "");
  }
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  // Text beyond ASCII is tried under C.UTF-8 alone and has to come back byte for byte.
  EXPECT_EQ(zv::LocaleToUtf8("\xE5\x8D\x88\xE5\xBE\x8C 2:31:05"), "\xE5\x8D\x88\xE5\xBE\x8C 2:31:05");
  // The locale belongs to the whole process, so it is put back to the one a program starts with
  // before other tests run.
  std::setlocale(LC_CTYPE, "C");
}

// The command line's output, each line read as JSON.
class JsonLines : public zvtest::CliFixture {
 protected:
  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. A line that does not parse is left out of the result, so callers assert the
  // count before they index into it.
  std::vector<JsonValue> Lines(const zvtest::CliResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<JsonValue> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      const auto v = JsonReader::Parse(line);
      EXPECT_TRUE(v.has_value()) << line;
      if (v) lines.push_back(*v);
    }
    return lines;
  }
  // times.txt with Vasco's line (club 25) holding name instead.
  void RenameVasco(const std::string& name) {
    std::string teams = zvtest::Slurp(dir_ / "times.txt");
    // The surrounding LF and CR make this match a whole line, not a longer name that contains
    // Vasco. The replacement starts one past the LF and covers 5 letters, so the line ending
    // stays.
    const size_t at = teams.find("\nVasco\r");
    ASSERT_NE(at, std::string::npos);
    teams.replace(at + 1, 5, name);
    Put("times.txt", teams);
  }
  // The game of table line v in round k and slot l, or null when the slot is empty.
  static const JsonValue* Game(const JsonValue& v, size_t k, int l) {
    // Rounds count from 1 and the array from 0. The slot is searched for by its number because
    // empty slots have no entry, so position and slot can differ. The pointer leads into v and is
    // valid only as long as v is.
    for (const JsonValue& g : v["rounds"][k - 1].items)
      if (g["slot"].number == l) return &g;
    return nullptr;
  }
};

TEST_F(JsonLines, TheTableIsOneObjectOfRoundsInSlotOrder) {
  const std::vector<JsonValue> lines = Lines(Run("--json official table run table"));
  // The start line comes first, then one line for each of the four steps, which puts the two
  // tables at 2 and 4.
  ASSERT_EQ(lines.size(), 5u);
  for (size_t at : {2u, 4u}) {
    const JsonValue& table = lines[at];
    // order holds the keys as written; the members map would sort them and hide a change of order.
    EXPECT_EQ(table.order, (std::vector<std::string>{"step", "rounds"}));
    EXPECT_EQ(table["step"].text, "table");
    ASSERT_EQ(table["rounds"].items.size(), 29u);
    size_t games = 0;
    for (const JsonValue& round : table["rounds"].items) {
      // Starting each round at 0 and demanding a strict rise also rules out slot 0 and a slot
      // given twice.
      double slot = 0;
      for (const JsonValue& g : round.items) {
        EXPECT_EQ(g.order, (std::vector<std::string>{"slot", "host", "guest", "stadium"}));
        EXPECT_GT(g["slot"].number, slot);
        EXPECT_LE(g["slot"].number, 13);
        slot = g["slot"].number;
        ++games;
      }
    }
    // 29 rounds of 13 slots have room for 377 games, so 52 slots have no entry.
    EXPECT_EQ(games, 325u);
  }
  // The official first game; stadiums are known once a run has read them.
  const JsonValue* first = Game(lines[2], 1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((*first)["host"].text, "Vasco");
  EXPECT_EQ((*first)["guest"].text, "Figueirense");
  // An unknown stadium is an empty string here; null is what the next test expects when the host
  // is no club.
  EXPECT_EQ((*first)["stadium"].text, "");
  bool stadiumAfterRun = false;
  for (const JsonValue& round : lines[4]["rounds"].items)
    for (const JsonValue& g : round.items) stadiumAfterRun |= !g["stadium"].text.empty();
  EXPECT_TRUE(stadiumAfterRun);
  EXPECT_EQ(lines[3]["step"].text, "run");
}

TEST_F(JsonLines, NamesWithControlBytesAndSidesThatAreNoClub) {
  // Vasco gets control bytes, a bare LF and Windows-1252 letters; the
  // official table misspells Figueirense on its second line.
  const std::string name = "Vas\x01" "co\nX\x7F\x85\xE9";
  RenameVasco(name);
  std::string official = zvtest::Slurp(dir_ / "Campeonato_2002.txt");
  // The official table's first line gets the same bytes as times.txt, so that the host is still
  // found as a club.
  official.replace(0, official.find('\r'), name);
  // The 11 skips the letters of Figueirense, so the name gains a trailing space and matches no
  // club.
  official.insert(official.find("Figueirense") + 11, " ");
  Put("Campeonato_2002.txt", official);

  const std::vector<JsonValue> lines = Lines(Run("--json table official table flip 1 1 table"));
  ASSERT_EQ(lines.size(), 6u);
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // the c of "co" is one. Of the bytes in name only 0x85 and 0xE9 change: they become E2 80 A6 and
  // C3 A9.
  const std::string utf8 = "Vas\x01" "co\nX\x7F\xE2\x80\xA6\xC3\xA9";
  bool seen = false;
  for (const JsonValue& round : lines[1]["rounds"].items)
    for (const JsonValue& g : round.items)
      seen |= (!g["host"].IsNull() && g["host"].text == utf8) || (!g["guest"].IsNull() && g["guest"].text == utf8);
  EXPECT_TRUE(seen);

  const JsonValue* official1 = Game(lines[3], 1, 1);
  ASSERT_NE(official1, nullptr);
  EXPECT_EQ((*official1)["host"].text, utf8);
  EXPECT_TRUE((*official1)["guest"].IsNull());
  // The flip exchanges the sides, so the side that is no club is now the host, and with no host
  // club the stadium is null too.
  const JsonValue* flipped = Game(lines[5], 1, 1);
  ASSERT_NE(flipped, nullptr);
  EXPECT_TRUE((*flipped)["host"].IsNull());
  EXPECT_TRUE((*flipped)["stadium"].IsNull());
  EXPECT_EQ((*flipped)["guest"].text, utf8);
}

TEST_F(JsonLines, TheTextTableDrawsControlBytes) {
  RenameVasco("Vas\x01" "co\nX\x7F");
  const zvtest::CliResult r = Run("table");
  ASSERT_EQ(r.status, 0) << r.err;
  size_t lines = 0;
  for (char c : r.out) {
    // Plain char may be signed; without the cast the bytes of the UTF-8 symbols could be negative
    // and fail the test against 0x20.
    const unsigned char b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || c == '\n') << int(b);
    lines += c == '\n';
  }
  // A line feed let through from the name would raise this count above 355.
  EXPECT_EQ(lines, 1 + 29 + 325u);  // the start line, the rounds, the games
  // Each control byte is drawn as its own symbol: 0x01 as U+2401, LF as U+240A and DEL as U+2421.
  // DEL is checked only here, as 0x7F passes the test in the loop.
  EXPECT_NE(r.out.find("Vas\xE2\x90\x81" "co\xE2\x90\x8AX\xE2\x90\xA1"), std::string::npos);
}

TEST_F(JsonLines, RunTimesAreValidUnderEveryLocale) {
  for (const char* locale : {"C", "POSIX", "en_US.UTF-8", "pt_BR.UTF-8"}) {
    SCOPED_TRACE(locale);
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the outer environment does
    // not affect the case.
    const std::vector<JsonValue> lines = Lines(Run("--json run", std::string("export LC_ALL=") + locale + "; "));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[1]["StartTime"].text.empty());
    EXPECT_FALSE(lines[1]["EndTime"].text.empty());
    // The report named in the output has to exist on disk, with relative names taken from dir_.
    EXPECT_TRUE(fs::exists(dir_ / lines[1]["report"].text));
  }
}

}  // namespace
