// Tests of the text-file rules (line ends, end of text, integers) and of the
// file writer that replaces a file only once the new one is complete.
#include "io/file_error.h"
#include "io/safe_write.h"
#include "io/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/error.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Eof() has to be asked before each read: at the end ReadLine() keeps returning empty lines
// instead of failing, so a read too many would add a false "" to the result. An empty input
// therefore gives an empty vector, not one empty line.
std::vector<std::string> AllLines(TextReader& in) {
  std::vector<std::string> lines;
  while (!in.Eof()) lines.push_back(in.ReadLine());
  return lines;
}

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
  bool bareLf;
};

TEST(TextReaderLines, FollowsTheLineEndRules) {
  // For example, in "a\r\n\nb" the CR and the LF right after it close "a" as one line end; the
  // second LF has no CR of its own left, so it opens the next line, "\nb", and counts as bare.
  const LineCase cases[] = {
      {"CR alone ends a line", "a\rb\r", {"a", "b"}, false},
      {"CR LF is one line end", "a\r\nb\r\n", {"a", "b"}, false},
      {"an LF after the line end belongs to the next line", "a\r\n\nb", {"a", "\nb"}, true},
      {"bare LF is an ordinary byte", "a\nb\r\nc", {"a\nb", "c"}, true},
      {"LF-only file is one line", "x\ny\nz\n", {"x\ny\nz\n"}, true},
      {"byte 26 ends the text", std::string("a\r\nb\x1A" "c\r\nd\r\n"), {"a", "b"}, false},
      {"LF after byte 26 is not seen", std::string("a\r\x1A\nb"), {"a"}, false},
      {"last line without line end", "a\r\nlast", {"a", "last"}, false},
      {"empty lines are kept", "\r\n\r\nx\r\n", {"", "", "x"}, false},
      {"CR CR gives an empty line", "a\r\rb", {"a", "", "b"}, false},
      {"blanks belong to the line", " a \t\r\n", {" a \t"}, false},
      {"empty file has no lines", "", {}, false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    TextReader in(c.bytes, "mem");
    EXPECT_EQ(AllLines(in), c.lines);
    // Asked only after every line has been read, so the answer covers the whole text up to its end
    // or to byte 26.
    EXPECT_EQ(in.HasBareLineFeed(), c.bareLf);
  }
}

TEST(TextReaderLines, ReadingAtTheEndGivesEmptyLines) {
  TextReader in("only\r\n", "mem");
  EXPECT_EQ(in.ReadLine(), "only");
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.ReadLine(), "");
  EXPECT_EQ(in.ReadLine(), "");
  EXPECT_TRUE(in.Eof());
}

TEST(TextReaderLines, ByteTwentySixFirstMeansAtEnd) {
  // The literal is split because a hex escape takes every hex digit that follows: in "\x1Aabc" the
  // letters a, b and c would become part of the escape.
  TextReader in(std::string("\x1A" "abc"), "mem");
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.ReadLine(), "");
}

struct IntegerCase {
  const char* what;
  std::string bytes;
  std::vector<int32_t> values;  // read one after another, then the line left
  // Read with ReadLine() after the last value, which shows that ReadInteger() also consumes the
  // rest of its own line and the line end.
  std::string lineAfter;
};

TEST(TextReaderIntegers, ReadsOneValuePerLine) {
  // In the 32-byte case the run is 32 zeros and then "5 x". The zeros alone fill the 32 bytes, so
  // the value is 0 and not 5; the 5 is dropped with the rest of the line and the next read starts
  // at "rest".
  const IntegerCase cases[] = {
      {"plain values", "120\r\n300\r\n", {120, 300}, ""},
      {"blanks, tabs and empty lines skipped", " \t 7\r\n\r\n\r\n\t8\r\nnext", {7, 8}, "next"},
      {"text after a blank ignored", "350 km\r\n95\r\n", {350, 95}, ""},
      {"second number on a line ignored", "1 2\r\n3\r\n", {1, 3}, ""},
      {"plus sign", "+7\r\n", {7}, ""},
      {"minus zero", "-0\r\n", {0}, ""},
      {"negative", "-45\r\n", {-45}, ""},
      {"int32 limits", "2147483647\r\n-2147483648\r\n", {INT32_MAX, INT32_MIN}, ""},
      {"leading zeros", "007\r\n", {7}, ""},
      {"line end is CR alone", "5\r6\r", {5, 6}, ""},
      {"last value without line end", "9", {9}, ""},
      {"end of file while skipping gives 0", "  \r\n\r\n", {0, 0}, ""},
      {"byte 26 ends the values", std::string("4\r\n\x1A" "5\r\n"), {4, 0}, ""},
      {"bare LF is a blank before a value", "\n12\r\nrest", {12}, "rest"},
      {"only 32 bytes of a long run are taken", std::string(32, '0') + "5 x\r\nrest", {0}, "rest"},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.what);
    TextReader in(c.bytes, "mem");
    // One reader serves all the values, so each read starts where the one before it stopped. A 0
    // expected past the end of the text is the normal result there, not an error.
    for (int32_t expected : c.values) EXPECT_EQ(in.ReadInteger(), expected);
    EXPECT_EQ(in.ReadLine(), c.lineAfter);
  }
}

TEST(TextReaderIntegers, RejectsWhatIsNoWholeNumber) {
  // Digits must be followed by a blank, a line end or the end of the text: "350km" is refused
  // although "350 km" reads as 350. 2147483648 and -2147483649 lie just one outside int32 and must
  // fail rather than wrap round.
  const char* const bad[] = {"350km", "12.5", "km", "+", "-", "+-5", "-+5", "2147483648",
                             "-2147483649", "0x10", "1e3", "99999999999999999999"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TextReader in(std::string(text) + "\r\n", "times.txt");
    try {
      in.ReadInteger();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Invalid numeric input");
      EXPECT_EQ(e.file(), "times.txt");
    }
  }
}

class FileTest : public zvtest::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static void Put(const std::string& path, const std::string& bytes) { zvtest::PutFile(path, bytes); }
  static std::string Get(const std::string& path) { return zvtest::Slurp(path); }
};

TEST_F(FileTest, OpenReadsTheWholeFile) {
  // At 64 KiB a piece, 200000 bytes reach into the fourth piece (three hold 196608), yet stay
  // below the line limit of 262144 bytes.
  std::string big(200000, 'a');  // larger than one read
  Put(Path("f.txt"), big + "\r\n42\r\n");
  TextReader in = TextReader::Open(Path("f.txt"));
  EXPECT_EQ(in.name(), Path("f.txt"));
  EXPECT_EQ(in.ReadLine(), big);
  EXPECT_EQ(in.ReadInteger(), 42);
  EXPECT_TRUE(in.Eof());
}

TEST_F(FileTest, OpenFailuresCarryTheMessageAndPath) {
  fs::create_directory(Path("sub"));
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {Path("missing.txt"), "File not found"},
      {Path("sub"), "Access denied"},
  };
  // An unreadable file only fails for a user that permissions bind (not root).
  Put(Path("locked.txt"), "x");
  fs::permissions(Path("locked.txt"), fs::perms::none);
  std::vector<std::pair<std::string, const char*>> all;
  // The list is built at run time because the locked file joins it only when access() reports that
  // reading is denied.
  for (const auto& c : cases) all.emplace_back(c.path, c.message);
  if (access(Path("locked.txt").c_str(), R_OK) != 0) all.emplace_back(Path("locked.txt"), "Access denied");

  for (const auto& [path, message] : all) {
    SCOPED_TRACE(path);
    try {
      TextReader::Open(path);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), message);
      EXPECT_EQ(e.file(), path);
    }
  }
}

TEST_F(FileTest, WriteCreatesAndReplacesWithoutLeftovers) {
  const std::string path = Path("out.txt");
  WriteFileReplacing(path, "first\r\n");
  EXPECT_EQ(Get(path), "first\r\n");
  WriteFileReplacing(path, "second, longer\r\n");
  EXPECT_EQ(Get(path), "second, longer\r\n");
  WriteFileReplacing(path, "");
  EXPECT_EQ(Get(path), "");
  // Slurp() gives "" for a missing file too, so it is this listing that shows the empty file
  // really exists, and that no temporary file stayed beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(FileTest, NewFileGetsTheUsualModeUnderTheUmask) {
  mode_t old = umask(022);
  WriteFileReplacing(Path("m.txt"), "x");
  // The umask belongs to the whole process, so it is put back before the ASSERT below, which
  // leaves the test at once when it fails.
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(Path("m.txt").c_str(), &st), 0);
  // The usual 0666 less the mask 022 gives 0644. A file left with the 0600 that mkstemp() sets
  // would fail here.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FileTest, DirectoryAtThePathIsRefusedAndTempRemoved) {
  fs::create_directory(Path("out.txt"));
  try {
    WriteFileReplacing(Path("out.txt"), "data");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Access denied");
    // The error names the path the caller asked for, not that of a temporary file.
    EXPECT_EQ(e.file(), Path("out.txt"));
  }
  EXPECT_TRUE(fs::is_directory(Path("out.txt")));
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(FileTest, MissingDirectoryIsAnError) {
  // Missing parent directories are not created on the way.
  EXPECT_THROW(WriteFileReplacing(Path("no/such/dir/out.txt"), "x"), Error);
}

TEST_F(FileTest, FailedWriteKeepsTheOldFile) {
  // A file-size limit makes write() fail part-way, even for root.
  const std::string path = Path("out.txt");
  Put(path, "old\r\n");
  bool threw = false;
  {
    zvtest::FileSizeLimit limit(1000);
    // Without a working limit the write would succeed and the test would prove nothing, so it
    // stops here.
    ASSERT_TRUE(limit.active());
    try {
      WriteFileReplacing(path, std::string(5000, 'n'));
    } catch (const Error& e) {
      threw = true;
      EXPECT_EQ(e.file(), path);
    }
  }
  EXPECT_TRUE(threw);
  // The old bytes survive because the target is replaced only by a complete file; the listing
  // below shows that the partial one was removed.
  EXPECT_EQ(Get(path), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(FileTest, ReadOnlyDirectoryKeepsTheOldFile) {
  const std::string path = Path("out.txt");
  Put(path, "old\r\n");
  // The execute bit stays so that paths inside the directory still resolve. The old file itself
  // remains writable, so an overwrite in place would succeed; the refusal comes from needing a new
  // entry in the directory. TearDown() gives the write permission back before it deletes.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not deny writes here (root)";
  try {
    WriteFileReplacing(path, "new\r\n");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Access denied");
  }
  EXPECT_EQ(Get(path), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST(JoinPath, JoinsWithOneSlash) {
  // An empty directory and "." both give the bare name, with no "./" in front.
  EXPECT_EQ(JoinPath("", "a.txt"), "a.txt");
  EXPECT_EQ(JoinPath(".", "a.txt"), "a.txt");
  EXPECT_EQ(JoinPath("d", "a.txt"), "d/a.txt");
  EXPECT_EQ(JoinPath("d/", "a.txt"), "d/a.txt");
  EXPECT_EQ(JoinPath("/", "a.txt"), "/a.txt");
}

}  // namespace
}  // namespace zv
