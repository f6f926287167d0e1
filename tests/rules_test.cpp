// The planner's rules: the file's reader (every kind, both encodings, bad
// lines and contradictions refused whole) and which rules a table breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/readers.h"
#include "io/rules_file.h"
#include "io/text_reader.h"
#include "model/error.h"
#include "model/rules.h"
#include "temp_dir.h"

namespace {

using namespace zv;
using zvtest::fs::path;

// Club numbers of the shipped times.txt.
constexpr int32_t kBahia = 3, kFigueirense = 8, kFlamengo = 9, kFluminense = 10, kGama = 11,
                  kGremio = 13, kInter = 15, kSaoPaulo = 24, kVasco = 25, kVitoria = 26;

// Every test starts with t_ holding the clubs of the shipped times file, because rules name clubs
// and the reader turns each name into its number there. The constants above and the expected rules
// below hold only while that file keeps its order.
class RulesFileTest : public zvtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    LoadTeams(t_, (path(ZV_DATA_DIR) / kTeamsFile).string());
  }
  // Parses rules straight from memory, with kRulesFile given as the source's name, so an Error
  // raised here carries that bare name and no directory. A refused file leaves through the
  // exception, so no partly filled Rules comes back.
  Rules Read(const std::string& bytes) {
    TextReader in(bytes, kRulesFile);
    return ReadRules(t_, in);
  }
  // The message a file is refused with, or "" when it is read.
  std::string Refusal(const std::string& bytes) {
    // Only Error counts as a refusal. An exception of another type passes through and fails the
    // test.
    try {
      Read(bytes);
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), kRulesFile);
      // The text holds the line and the reason but not the file's name, which is checked apart
      // just above. The cases can therefore compare whole messages.
      return e.what();
    }
    // No expected message is empty, so a bad file that is accepted shows up as a mismatch.
    return "";
  }
  Tournament t_;
};

// Line is compared too, since the reader's messages cite it and a wrong count would send the user
// to another line.
bool Same(const Rule& a, const Rule& b) {
  return a.Kind == b.Kind && a.A == b.A && a.B == b.B && a.First == b.First && a.Last == b.Last &&
         a.Line == b.Line;
}

// One file of every kind, with comments, blanks, an accented kind, accented
// names and a line that only holds a comment.
const char* const kEveryKindUtf8 =
    "# regras de teste\r\n"
    "\r\n"
    "  jogo ;Vasco;  Figueirense ; 1   # abertura\r\n"
    "mando;Grêmio;Internacional\r\n"
    "sem-casa; São Paulo; 10 - 11\r\n"
    "sem-casa;Bahia;20\r\n"
    "\t \r\n"
    "não-juntos; Flamengo; Fluminense\r\n"
    "nao-juntos; Gama; Vitória\r\n";

const Rule kEveryKind[] = {
    {RuleKind::Game, kVasco, kFigueirense, 1, 1, 3},
    {RuleKind::Venue, kGremio, kInter, 0, 0, 4},
    {RuleKind::NoHome, kSaoPaulo, 0, 10, 11, 5},
    {RuleKind::NoHome, kBahia, 0, 20, 20, 6},
    {RuleKind::NotTogether, kFlamengo, kFluminense, 0, 0, 8},
    {RuleKind::NotTogether, kGama, kVitoria, 0, 0, 9},
};

// Each two-byte UTF-8 letter shrinks to one byte, and the inner loop ends because the new byte
// never matches the search text again. A letter missing from the list would stay in UTF-8, so an
// accent newly added to the sample needs an entry here.
std::string ToCp1252(std::string s) {
  // The accented letters of the file above, one byte each in Windows-1252.
  for (const auto& [utf8, byte] : {std::pair<std::string, std::string>{"ê", "\xEA"}, {"ã", "\xE3"},
                                   {"ó", "\xF3"}})
    for (size_t at; (at = s.find(utf8)) != std::string::npos;) s.replace(at, utf8.size(), byte);
  return s;
}

TEST_F(RulesFileTest, EveryKindReadsTheSameInEitherEncodingAndLineEnd) {
  const std::string utf8 = kEveryKindUtf8;
  std::string crOnly = ToCp1252(utf8);
  // Drops the LF and keeps the CR of each pair. Every pass removes one pair, so the search runs
  // out.
  for (size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(at + 1, 1);
  // All variants must give the same list. In the last one the text after byte 26 is an unknown
  // rule, which would be refused if it were read, so a successful read proves that reading stopped
  // there.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"Windows-1252", ToCp1252(utf8)},
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"CR alone ends a line", crOnly},
      {"nothing after a byte 26 is read", ToCp1252(utf8) + "\x1A" + "frobnicate\r\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Rules r = Read(f.bytes);
    EXPECT_TRUE(r.Present);
    // This must stop the test on a mismatch, because the next loop indexes kEveryKind by the size
    // of the list read.
    ASSERT_EQ(r.List.size(), std::size(kEveryKind));
    for (size_t i = 0; i < r.List.size(); ++i) EXPECT_TRUE(Same(r.List[i], kEveryKind[i])) << i;
  }
  // A rule written back reads as the same rule.
  for (const Rule& rule : kEveryKind) {
    // The text of a rule has no line end of its own. The new file has one line, so Line is
    // expected to be 1 whatever it was before, while the other fields must survive the round trip.
    const Rules again = Read(RuleText(t_, rule) + "\r\n");
    ASSERT_EQ(again.List.size(), 1u);
    Rule want = rule;
    want.Line = 1;
    EXPECT_TRUE(Same(again.List[0], want)) << RuleText(t_, rule);
  }
}

TEST_F(RulesFileTest, BadLinesAndContradictionsAreRefusedWithTheirLine) {
  // Bahia is club 3: clubs 4 to 21 host it, or it hosts clubs 4 to 13.
  std::string eighteenAway, tenHomeInNine = "sem-casa; Bahia; 1-20\r\n", tooMany;
  // The club named first hosts, so these are 21 - 4 + 1 = 18 away games for Bahia. Of its 25 games
  // 7 are left at home, and the 8 gaps around them hold at most 2 away games each, 16 in all. With
  // 17 away, 8 home games leave 9 gaps, room for 18.
  for (int32_t c = 4; c <= 21; ++c) eighteenAway += "mando; " + t_.TeamNames[c] + "; Bahia\r\n";
  for (int32_t c = 4; c <= 13; ++c) tenHomeInNine += "mando; Bahia; " + t_.TeamNames[c] + "\r\n";
  // The <= writes one line more than the limit. Repeating the same mando is no contradiction, so
  // the count is what gets refused.
  for (int i = 0; i <= kMaxRules; ++i) tooMany += "mando; Vasco; Bahia\r\n";
  // Texts with a zero byte are built with an explicit length, since a plain literal would end at
  // that byte. Contradictions appear in both line orders where the wording depends on which rule
  // came first.
  const struct {
    std::string bytes, message;
  } cases[] = {
      {"frobnicate; Vasco\r\n", "line 1: unknown rule 'frobnicate' (use jogo, mando, sem-casa or nao-juntos)"},
      {"Jogo; Vasco; Figueirense; 1\r\n", "line 1: unknown rule 'Jogo' (use jogo, mando, sem-casa or nao-juntos)"},
      {"# c\r\njogo; Vasco; Figueirense\r\n", "line 2: expected jogo; MANDANTE; VISITANTE; RODADA"},
      {"jogo; Vasco; Figueirense; 1; 2\r\n", "line 1: expected jogo; MANDANTE; VISITANTE; RODADA"},
      {"mando; Vasco\r\n", "line 1: expected mando; MANDANTE; VISITANTE"},
      {"nao-juntos; Vasco; Bahia; Gama\r\n", "line 1: expected nao-juntos; CLUBE1; CLUBE2"},
      {"sem-casa; Bahia\r\n", "line 1: expected sem-casa; CLUBE; RODADA or sem-casa; CLUBE; RODADA-RODADA"},
      {"mando; Vasco; Flamengo FC\r\n", "line 1: no club named 'Flamengo FC' in times.txt"},
      {"mando; vasco; Flamengo\r\n", "line 1: no club named 'vasco' in times.txt"},
      {"mando; Grémio; Vasco\r\n", "line 1: no club named 'Grémio' in times.txt"},
      {"mando; \xC9vora; Vasco\r\n", "line 1: no club named 'Évora' in times.txt"},
      {"mando; ; Vasco\r\n", "line 1: no club named '' in times.txt"},
      // Bytes that a terminal would act on or not show are drawn, so that the
      // name shows why it matched no club.
      {std::string("mando; Vas\0co; Bahia\r\n", 21), "line 1: no club named 'Vas\u2400co' in times.txt"},
      {"mando; \x1B[2JVasco; Bahia\r\n", "line 1: no club named '\u241B[2JVasco' in times.txt"},
      {"mando; Santos\f; Vasco\r\n", "line 1: no club named 'Santos\u240C' in times.txt"},
      {"mando; Santos\xA0; Vasco\r\n", "line 1: no club named 'Santos\u237D' in times.txt"},
      {std::string("\xFF\xFEm\0a\0", 6), "the file is UTF-16 text; save it as Windows-1252 (ANSI) text"},
      {std::string("\xFE\xFF\0m\0a", 6), "the file is UTF-16 text; save it as Windows-1252 (ANSI) text"},
      {"jogo; Vasco; Figueirense; 30\r\n", "line 1: round '30' is not a whole number from 1 to 29"},
      {"jogo; Vasco; Figueirense; 0\r\n", "line 1: round '0' is not a whole number from 1 to 29"},
      {"jogo; Vasco; Figueirense; x\r\n", "line 1: round 'x' is not a whole number from 1 to 29"},
      {"jogo; Vasco; Figueirense; +1\r\n", "line 1: round '+1' is not a whole number from 1 to 29"},
      {"sem-casa; Bahia; 2147483648123\r\n", "line 1: round '2147483648123' is not a whole number from 1 to 29"},
      {"sem-casa; Bahia; 3-\r\n", "line 1: round '' is not a whole number from 1 to 29"},
      {"sem-casa; Bahia; 12-10\r\n", "line 1: rounds 12-10 run backwards"},
      {"jogo; Vasco; Vasco; 3\r\n", "line 1: a club cannot play itself"},
      {"mando; Vasco; Vasco\r\n", "line 1: a club cannot play itself"},
      {"nao-juntos; Vasco; Vasco\r\n", "line 1: the two clubs are the same"},
      {"mando; Santos; Vasco\nmando; Bahia; Gama\n", "line 1: the line holds an LF; lines end in CR LF (or CR)"},
      {tooMany, "line 10001: more than 10000 rules"},
      // Contradictions, reported on the later of the lines.
      {"jogo; Vasco; Figueirense; 1\r\njogo; Figueirense; Vasco; 5\r\n",
       "line 2: the game Figueirense x Vasco is already fixed on line 1"},
      {"jogo; Vasco; Figueirense; 1\r\njogo; Bahia; Vasco; 1\r\n",
       "line 2: Vasco already has a game fixed in round 1 (line 1)"},
      {"mando; Vasco; Bahia\r\njogo; Bahia; Vasco; 4\r\n",
       "line 2: Bahia hosts Vasco here, but line 1 puts that game at Vasco's ground"},
      {"jogo; Vasco; Bahia; 4\r\n# c\r\nmando; Bahia; Vasco\r\n",
       "line 3: Bahia hosts Vasco here, but line 1 puts that game at Vasco's ground"},
      {"sem-casa; Bahia; 3-5\r\njogo; Bahia; Gama; 4\r\n", "line 2: Bahia hosts in round 4, which line 1 forbids"},
      {"jogo; Bahia; Gama; 4\r\nsem-casa; Bahia; 1-10\r\n",
       "line 2: Bahia cannot host in round 4, but line 1 fixes a home game there"},
      {"nao-juntos; Bahia; Vasco\r\njogo; Bahia; Gama; 4\r\njogo; Vasco; Santos; 4\r\n",
       "line 3: Vasco and Bahia would both host in round 4 (line 2), which line 1 forbids"},
      {"jogo; Bahia; Gama; 4\r\njogo; Vasco; Santos; 4\r\nnao-juntos; Vasco; Bahia\r\n",
       "line 3: Vasco and Bahia both host in round 4 (lines 2 and 1)"},
      {"sem-casa; Bahia; 1-22\r\n",
       "line 1: Bahia may host in only 7 rounds; with fewer than 8 home games a third away game in a "
       "row cannot be avoided"},
      {eighteenAway,
       "line 18: Bahia must play 18 away games; more than 17 make a third away game in a row unavoidable"},
      {tenHomeInNine, "line 11: Bahia must host 10 games but may host in only 9 rounds"},
  };
  // The printed input is cut to 80 bytes because one case is over ten thousand lines long.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.bytes), c.message) << c.bytes.substr(0, 80);
}

// Present and List answer different questions: whether there is a file, and what it asks for. A
// file with only a comment must not look like a missing one.
TEST_F(RulesFileTest, AbsentFileMeansNoRulesAndAnEmptyOneIsPresent) {
  const Rules none = LoadRulesIfPresent(t_, dir_.string());
  EXPECT_FALSE(none.Present);
  EXPECT_TRUE(none.List.empty());

  zvtest::PutFile(dir_ / kRulesFile, "# nada ainda\r\n");
  const Rules empty = LoadRulesIfPresent(t_, dir_.string());
  EXPECT_TRUE(empty.Present);
  EXPECT_TRUE(empty.List.empty());

  // A bad file names its path, as the other readers do.
  zvtest::PutFile(dir_ / kRulesFile, "mando; Vasco\r\n");
  try {
    LoadRulesIfPresent(t_, dir_.string());
    // Reached only when nothing was thrown. FAIL leaves the test at once, so the directory check
    // below is then skipped.
    FAIL() << "a bad file was read";
  } catch (const Error& e) {
    // The full path is expected here, unlike the bare name in Refusal, because the reader opened
    // the file itself.
    EXPECT_EQ(e.file(), (dir_ / kRulesFile).string());
  }
  zvtest::fs::remove(dir_ / kRulesFile);
  // A directory under the file's name exists but cannot be read as rules. It must raise an Error
  // and not pass for an absent file. The file has to be removed first to free the name.
  zvtest::fs::create_directory(dir_ / kRulesFile);
  EXPECT_THROW(LoadRulesIfPresent(t_, dir_.string()), Error);
}

TEST_F(RulesFileTest, ShippedFileHoldsEveryKind) {
  const Rules r = LoadRules(t_, (path(ZV_DATA_DIR) / kRulesFile).string());
  // The kind's value is used as an index, so the values must stay within 0 to 3. A further kind
  // needs a larger array.
  bool seen[4] = {};
  for (const Rule& rule : r.List) seen[static_cast<int>(rule.Kind)] = true;
  for (bool kind : seen) EXPECT_TRUE(kind);
}

// A few games by hand: Vasco hosts Figueirense (round 1) and Figueirense hosts
// Vasco (round 3); Gama hosts Bahia (1); Bahia hosts Flamengo and Fluminense
// hosts Vitória (2).
struct SmallTable {
  // Zeroed cells mean no game, so only the five cells set below count.
  Table t = {};
  // Cells are indexed by slot, then round. A positive first club hosts and a negative one is the
  // guest: {-kBahia, kGama} is Bahia away at Gama. The Vasco games put the larger club number
  // first, so the checks must work with either order.
  SmallTable() {
    t[1][1] = {kVasco, kFigueirense};
    t[2][1] = {-kBahia, kGama};
    t[1][2] = {kBahia, kFlamengo};
    t[2][2] = {kFluminense, kVitoria};
    t[1][3] = {-kVasco, kFigueirense};
  }
};

TEST(RuleBroken, EachKindOnAHandMadeTable) {
  const SmallTable s;
  const struct {
    Rule rule;
    bool broken;
  } cases[] = {
      {{RuleKind::Game, kVasco, kFigueirense, 1, 1}, false},
      {{RuleKind::Game, kFigueirense, kVasco, 1, 1}, true},  // wrong host
      {{RuleKind::Game, kVasco, kFigueirense, 2, 2}, true},  // wrong round
      {{RuleKind::Game, kFigueirense, kVasco, 3, 3}, false},
      {{RuleKind::Venue, kGama, kBahia}, false},
      {{RuleKind::Venue, kBahia, kGama}, true},
      {{RuleKind::Venue, kVasco, kFigueirense}, true},  // one of its two games elsewhere
      {{RuleKind::Venue, kGremio, kInter}, true},       // never played
      {{RuleKind::NoHome, kBahia, 0, 1, 1}, false},     // away in round 1
      {{RuleKind::NoHome, kBahia, 0, 2, 2}, true},
      {{RuleKind::NoHome, kBahia, 0, 3, 29}, false},
      {{RuleKind::NotTogether, kBahia, kFluminense}, true},  // both host in round 2
      {{RuleKind::NotTogether, kBahia, kGama}, false},
      {{RuleKind::NotTogether, kVasco, kFlamengo}, false},
  };
  // The totals are summed from the expected column and not from RuleBroken's answers, so
  // CountBroken is checked independently of it.
  Rules all;
  int broken = 0, brokenForBahia = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(RuleBroken(s.t, c.rule), c.broken) << static_cast<int>(c.rule.Kind) << " " << c.rule.A
                                                   << " " << c.rule.B << " " << c.rule.First;
    all.List.push_back(c.rule);
    broken += c.broken;
    // Adds 1 only when the rule is both expected to be broken and names Bahia on either side.
    brokenForBahia += c.broken && RuleConcerns(c.rule, kBahia);
  }
  EXPECT_EQ(CountBroken(s.t, all), broken);
  EXPECT_EQ(CountBroken(s.t, all, kBahia), brokenForBahia);
  // A fixed figure is needed because the sum above leans on RuleConcerns. The three are the venue
  // against Gama, the home game in round 2 and hosting together with Fluminense.
  EXPECT_EQ(brokenForBahia, 3);

  // An empty table keeps only what forbids.
  const Table empty = {};
  EXPECT_TRUE(RuleBroken(empty, {RuleKind::Game, kVasco, kFigueirense, 1, 1}));
  EXPECT_TRUE(RuleBroken(empty, {RuleKind::Venue, kGama, kBahia}));
  // A club without games never hosts, so even a ban on all 29 rounds is kept. The reader would
  // refuse such a range, but RuleBroken judges only the table.
  EXPECT_FALSE(RuleBroken(empty, {RuleKind::NoHome, kBahia, 0, 1, 29}));
  EXPECT_FALSE(RuleBroken(empty, {RuleKind::NotTogether, kBahia, kGama}));
}

}  // namespace
