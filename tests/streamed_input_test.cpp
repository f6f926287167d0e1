// Input files read in pieces: nothing fetched past byte 26 or past the last
// value needed, line ends across pieces, and no hang or abort on odd files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "io/readers.h"
#include "io/textfile.h"
#include "model/error.h"
#include "model/tournament.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using zvtest::PutFile;

constexpr size_t kPiece = 64 * 1024;                 // the reader's piece size
constexpr uintmax_t kHugeFile = uintmax_t(1) << 32;  // 4 GiB, sparse: costs no disk

// Bytes this process has fetched with read() so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// bytes, then a hole up to size bytes that reads as zeros.
void PutSparse(const fs::path& p, const std::string& bytes, uintmax_t size) {
  PutFile(p, bytes);
  fs::resize_file(p, size);
}

// Four clubs and their six distances.
const std::string kFourClubs = "A\r\nB\r\nC\r\nD\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";

class StreamedInput : public zvtest::TempDirTest {
 protected:
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(StreamedInput, NothingIsFetchedPastByte26OrPastTheLastValue) {
  struct Case {
    const char* what;
    std::string head;  // followed by a 4 GiB hole
    int names;         // what LoadTeams stores
    int32_t lastDistance;
  } cases[] = {
      {"byte 26 first", "\x1A", 0, 0},
      {"byte 26 after the values", kFourClubs + "\x1A", 4, 6},
      {"no byte 26: lines after the last value", kFourClubs, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutSparse(dir_ / "times.txt", c.head, kHugeFile);
    Tournament t;
    const uint64_t before = BytesRead();
    ReadNotices notices;
    LoadTeams(t, P("times.txt"), &notices);
    EXPECT_LE(BytesRead() - before, 2 * kPiece);
    int names = 0;
    for (int i = 1; i <= kTeams; ++i) names += !t.TeamNames[i].empty();
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(t.Distances[3][4], c.lastDistance);
    EXPECT_FALSE(notices.bareLineFeeds);
  }
}

TEST_F(StreamedInput, LineEndsAndByte26AcrossPieces) {
  // A first line that fills the first piece up to `at`, then what follows.
  struct Case {
    const char* what;
    size_t at;
    std::string rest;
    std::vector<std::string> lines;
    bool bareLf;
  } cases[] = {
      {"CR last in a piece, LF first in the next", kPiece - 1, "\r\nb\r\n", {"b"}, false},
      {"CR LF at the end of a piece", kPiece - 2, "\r\nb", {"b"}, false},
      {"CR ends a piece, a bare LF starts the next line", kPiece - 1, "\r\n\nb", {"\nb"}, true},
      {"byte 26 first in the next piece", kPiece, "\x1A" "b\r\n", {}, false},
      {"byte 26 just after a CR at the piece's end", kPiece - 1, "\r\x1A\nb", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first(c.at, 'a');
    PutFile(dir_ / "f.txt", first + c.rest);
    TextReader in = TextReader::Open(P("f.txt"));
    EXPECT_EQ(in.ReadLine(), first);
    std::vector<std::string> lines;
    while (!in.Eof()) lines.push_back(in.ReadLine());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(in.HasBareLineFeed(), c.bareLf);
  }
}

TEST_F(StreamedInput, LinesHaveALimitButIgnoredRestsDoNot) {
  const size_t max = TextReader::kMaxLineLength;
  TextReader fits(std::string(max, 'n') + "\r\n", "mem");
  EXPECT_EQ(fits.ReadLine().size(), max);

  TextReader tooLong(std::string(max + 1, 'n'), "mem");
  try {
    tooLong.ReadLine();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Line longer than " + std::to_string(max) + " bytes");
    EXPECT_EQ(e.file(), "mem");
  }

  // What follows a value on its line is skipped without being kept.
  TextReader value("7 " + std::string(4 * max, 'x') + "\r\n8\r\n", "mem");
  EXPECT_EQ(value.ReadInteger(), 7);
  EXPECT_EQ(value.ReadInteger(), 8);

  // A long run of blanks before a value is skipped in pieces.
  PutSparse(dir_ / "blank.txt", "", 64 * kPiece);
  std::ofstream(dir_ / "blank.txt", std::ios::app) << "42\r\n";
  TextReader blanks = TextReader::Open(P("blank.txt"));
  EXPECT_EQ(blanks.ReadInteger(), 42);
}

// Non-regular files in place of each input: an error at once, no waiting.
TEST_F(StreamedInput, NonRegularFilesAreRefusedAtOnce) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* message;
  } cases[] = {
      {"FIFO without a writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "Not a regular file"},
      {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "Not a regular file"},
      {"/dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); },
       "Not a regular file"},
      {"/dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "Not a regular file"},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "Access denied"},
  };
  using Loader = void (*)(Tournament&, const std::string&, ReadNotices*);
  const std::pair<const char*, Loader> readers[] = {
      {"times.txt", LoadTeams}, {"Campeonato_2002.txt", LoadReferenceTable}, {"Estadios.txt", LoadStadiums}};
  for (const auto& c : cases) {
    for (const auto& [file, load] : readers) {
      SCOPED_TRACE(std::string(c.what) + " as " + file);
      const fs::path p = dir_ / file;
      fs::remove_all(p);
      c.make(p);
      Tournament t;
      try {
        load(t, p.string(), nullptr);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.file(), p.string());
      }
    }
  }
}

// The same through the command line, with memory limited as a small machine's.
using HostileFiles = zvtest::CliFixture;

TEST_F(HostileFiles, EndWithAMessageOrACorrectReadNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;  // the address sanitizer reserves terabytes up front
#else
  const std::string limit = "ulimit -v 400000; ";  // 400 MB of address space
#endif
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    int status;
    std::string err;  // after "zuvodevezi-cli: DIR/times.txt: " (or "...: warning: DIR/...");
                      // empty: no message
  } cases[] = {
      {"4 GiB with byte 26 first", [](const fs::path& p) { PutSparse(p, "\x1A", kHugeFile); }, 0,
       "warning: 26 club name(s) short of 26; those clubs stay nameless\n"},
      {"4 GiB of zeros", [](const fs::path& p) { PutSparse(p, "", kHugeFile); }, 1,
       "Line longer than 262144 bytes\n"},
      {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 1,
       "Not a regular file\n"},
      {"/dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }, 1,
       "Not a regular file\n"},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 1,
       "Not a regular file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "times.txt");
    c.make(dir_ / "times.txt");
    const zvtest::CliResult r = Run("--json", limit);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string warning = "warning: ";
    if (c.err.rfind(warning, 0) == 0)
      EXPECT_EQ(r.err, "zuvodevezi-cli: " + warning + P("times.txt") + ": " + c.err.substr(warning.size()));
    else
      EXPECT_EQ(r.err, c.err.empty() ? "" : "zuvodevezi-cli: " + P("times.txt") + ": " + c.err);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Campeonato_2002.txt", "Estadios.txt", "times.txt"}));
}

}  // namespace
}  // namespace zv
