// The interpreter program run as the system runs it: argv {path, "/C", text}.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

#include "runtime/commands.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::kInterpreter;
using test::list_names;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

test::ChildResult run_cmd(const TempDir& dir, const std::string& text) {
  return run_child({kInterpreter, "/C", text}, {dir.path, {}, ""});
}

void make_dir(const std::string& path) {
  std::filesystem::create_directories(path);
}

TEST(Interpreter, DirBareOrderedListsDirectoriesFirstThenFilesByUpperCaseName) {
  TempDir dir;
  make_dir(dir / "files/zeta");
  make_dir(dir / "files/Alpha");
  make_dir(dir / "files/.git");
  for (const char* name :
       {"b.txt", "A.txt", "c.TXT", ".hidden", "_under", "\xC3\x84pfel", "\xFF\xFE", "x > evil"}) {
    write_bytes(dir / "files/" + name, "data");
  }
  const auto result = run_cmd(dir, "DIR files /B /O > out.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read_bytes(dir / "out.dat"),
            "Alpha\r\nzeta\r\n"
            "A.txt\r\nb.txt\r\nc.TXT\r\nx > evil\r\n_under\r\n\x8Epfel\r\n\xFF\xFE\r\n");
}

TEST(Interpreter, DirPathForms) {
  TempDir dir;
  make_dir(dir / "files/sub");
  write_bytes(dir / "files/One.TXT", "");
  write_bytes(dir / "files/two.txt", "");
  write_bytes(dir / "files/three.dat", "");
  write_bytes(dir / "files/.four.txt", "");
  struct Case {
    std::string text;
    std::string out;
  };
  const Case cases[] = {
      {"DIR files\\*.txt /B /O", "One.TXT\r\ntwo.txt\r\n"},
      {"DIR files/*.TXT /B /O", "One.TXT\r\ntwo.txt\r\n"},
      {"DIR files\\ /B /O", "sub\r\nOne.TXT\r\nthree.dat\r\ntwo.txt\r\n"},
      {"DIR files\\three.dat /B", "three.dat\r\n"},
      {"DIR \"" + dir.path + "/files\" /b /o", "sub\r\nOne.TXT\r\nthree.dat\r\ntwo.txt\r\n"},
      {"dir files\\s* /b/o", "sub\r\n"},
  };
  for (const Case& c : cases) {
    const auto result = run_cmd(dir, c.text);
    EXPECT_EQ(result.exit_code, 0) << c.text << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.text;
  }
}

// The listing goes out in chunks: one longer than a chunk arrives whole and
// in order, and a target that takes nothing is reported either way.
// DIR sorts on the first 8 upper-cased bytes first: names that agree there
// are ordered by the rest of the upper-cased name, then by the host name,
// also when two host names show as one name (the size column tells them apart).
TEST(Interpreter, DirOrdersNamesThatAgreeInTheirFirstEightBytes) {
  TempDir dir;
  make_dir(dir / "files");
  for (const char* name : {"prefixab_", "PrefixAB.zip", "prefixab", "prefixab\xC3\x84", "prefixabz",
                           "prefixa", "prefixab.ZIP", "PREFIXAB", "prefixab\x8E", "prefixab.a"}) {
    write_bytes(dir / "files/" + name, name);
  }
  auto result = run_cmd(dir, "DIR files /B /O > out.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "out.dat"),
            "prefixa\r\nPREFIXAB\r\nprefixab\r\nprefixab.a\r\nPrefixAB.zip\r\n"
            "prefixab.ZIP\r\nprefixabz\r\nprefixab_\r\nprefixab\x8E\r\nprefixab\x8E\r\n");
  result = run_cmd(dir, "DIR files /O > out.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string listing = read_bytes(dir / "out.dat");
  const std::string last_two = "             9  prefixab\x8E\r\n            10  prefixab\x8E\r\n";
  ASSERT_GE(listing.size(), last_two.size());
  EXPECT_EQ(listing.substr(listing.size() - last_two.size()), last_two);
}

// DIR keeps what the sort key leaves out of each name in blocks of 1 MiB:
// 5,000 names of 240 bytes fill several, and every name comes back whole,
// its letter case in the first 8 bytes included.
TEST(Interpreter, DirGivesBackLongNamesWholeFromALargeListing) {
  TempDir dir;
  make_dir(dir / "long");
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%05d", 4999 - i);
    const std::string name = std::string(i % 2 ? "PrEfIx\x84_" : "pReFiX\x84_") + number +
                             std::string(225, i % 3 ? 'x' : 'Y');
    write_bytes(dir / "long/" + name, "");
  }
  for (int i = 4999; i >= 0; --i) {
    char number[8];
    std::snprintf(number, sizeof number, "%05d", 4999 - i);
    expected += std::string(i % 2 ? "PrEfIx\x84_" : "pReFiX\x84_") + number +
                std::string(225, i % 3 ? 'x' : 'Y') + "\r\n";
  }
  const auto result = run_cmd(dir, "DIR long /B /O > out.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "out.dat"), expected);
}

TEST(Interpreter, LongListingArrivesWholeAndAnUnwritableOutputIsReported) {
  TempDir dir;
  make_dir(dir / "many");
  make_dir(dir / "few");
  write_bytes(dir / "few/one.dat", "");
  std::string expected;
  for (int i = 0; i < 7000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%05d.dat", 6999 - i);
    write_bytes(dir / "many/" + name, "");
  }
  for (int i = 0; i < 7000; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "n%05d.dat\r\n", i);
    expected += line;
  }
  auto result = run_cmd(dir, "DIR many /B /O > out.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "out.dat"), expected);

  const test::FullDevice full(dir.path);
  if (full.path.empty()) GTEST_SKIP() << full.failure;
  for (const std::string& text : {"DIR many /B /O > " + full.path, "DIR few /B > " + full.path}) {
    result = run_cmd(dir, text);
    EXPECT_EQ(result.exit_code, kOutputNotWritten) << text;
    EXPECT_EQ(result.err, "The output could not be written.\n") << text;
  }
}

TEST(Interpreter, DirOfNothingSaysFileNotFound) {
  TempDir dir;
  make_dir(dir / "empty");
  write_bytes(dir / "files.txt", "");
  for (const char* text : {"DIR missing /B /O > out.dat", "DIR empty /B /O > out.dat",
                           "DIR FILES.TXT /B > out.dat", "DIR missing\\*.* /B > out.dat"}) {
    const auto result = run_cmd(dir, text);
    EXPECT_EQ(result.exit_code, kNothingListed) << text;
    EXPECT_EQ(result.err, "File Not Found\n") << text;
    EXPECT_EQ(read_bytes(dir / "out.dat"), "") << text;  // created by the redirection
  }
}

TEST(Interpreter, DirWithoutPathListsTheCurrentDirectoryWithTheOutputFile) {
  TempDir dir;
  write_bytes(dir / "x.txt", "");
  const auto result = run_cmd(dir, "DIR  /B /O > temp.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "temp.dat"), "temp.dat\r\nx.txt\r\n");
}

TEST(Interpreter, QuotedOperatorsAreNamesAndUnquotedOnesAreRefused) {
  TempDir dir;
  make_dir(dir / "x > evil & echo hi > pwned");
  write_bytes(dir / "x > evil & echo hi > pwned/a.txt", "");
  auto result = run_cmd(dir, "DIR \"x > evil & echo hi > pwned\" /B /O > temp.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "temp.dat"), "a.txt\r\n");
  EXPECT_EQ(list_names(dir.path),
            (std::vector<std::string>{"temp.dat", "x > evil & echo hi > pwned"}));

  for (const char* text :
       {"DIR x > out.dat | echo", "DIR & DIR > out.dat", "DIR < out.dat", "DIR > out.dat &"}) {
    result = run_cmd(dir, text);
    EXPECT_EQ(result.exit_code, 1) << text;
    EXPECT_NE(result.err, "") << text;
    EXPECT_EQ(result.out, "") << text;
    EXPECT_FALSE(file_exists(dir / "out.dat")) << text;
  }
}

// The issue's two lines as the DOS interpreters read them: "a,b" is two
// names, and only quotes make it one.
TEST(Interpreter, CommaSeparatesNamesUnlessQuoted) {
  TempDir dir;
  make_dir(dir / "a,b");
  write_bytes(dir / "a,b/in.txt", "");
  write_bytes(dir / "a,b.txt", "");
  auto result = run_cmd(dir, "DIR a,b /B /O");  // neither a nor b is there
  EXPECT_EQ(result.exit_code, kNothingListed);
  EXPECT_EQ(result.err, "File Not Found\n");
  result = run_cmd(dir, "IF EXIST a,b.txt DEL a,b.txt");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(file_exists(dir / "a,b.txt"));  // no file "a": nothing ran

  result = run_cmd(dir, "DIR \"a,b\" /B /O");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "in.txt\r\n");
  result = run_cmd(dir, "IF EXIST \"a,b.txt\" DEL \"a,b.txt\"");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(file_exists(dir / "a,b.txt"));
}

// A read-only file (no owner-write bit) is not written through a redirection,
// even by root: the line is refused as DEL refuses the file, and its command
// does not run.
TEST(Interpreter, RedirectionOntoAReadOnlyFileIsRefused) {
  TempDir dir;
  write_bytes(dir / "ro.dat", "keep");
  ::chmod((dir / "ro.dat").c_str(), 0444);
  write_bytes(dir / "victim.dat", "");
  for (const char* text : {"DEL victim.dat > ro.dat", "DEL victim.dat >> ro.dat",
                           "DEL victim.dat > ro.dat > out.dat", "DIR /B > RO.DAT > ro.dat"}) {
    const auto result = run_cmd(dir, text);
    EXPECT_EQ(result.exit_code, 1) << text;
    EXPECT_EQ(result.err, "Access denied\n") << text;
    EXPECT_EQ(result.out, "") << text;
    EXPECT_EQ(read_bytes(dir / "ro.dat"), "keep") << text;
    EXPECT_TRUE(file_exists(dir / "victim.dat")) << text;
    EXPECT_FALSE(file_exists(dir / "out.dat")) << text;  // refused before the next one
  }
  // The earlier targets of a line are created in order before the refusal.
  EXPECT_EQ(read_bytes(dir / "RO.DAT"), "");

  ::chmod((dir / "ro.dat").c_str(), 0644);  // writable again: the line runs
  const auto result = run_cmd(dir, "DEL victim.dat > ro.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "ro.dat"), "");
  EXPECT_FALSE(file_exists(dir / "victim.dat"));
}

TEST(Interpreter, IfExistDelAndCopy) {
  TempDir dir;
  make_dir(dir / "gen");
  write_bytes(dir / "gen/NEWFILES.BBS", "old");
  write_bytes(dir / "keep.dat", "keep");
  write_bytes(dir / "a.tmp", "");
  write_bytes(dir / "B.TMP", "");
  write_bytes(dir / ".c.tmp", "");
  write_bytes(dir / "ro.dat", "");
  ::chmod((dir / "ro.dat").c_str(), 0444);
  write_bytes(dir / "screen.bbs", "new screen");
  write_bytes(dir / "other.txt", "replaced");

  // IF EXIST runs its command only when the file is there.
  auto result = run_cmd(dir, "IF EXIST gen\\NEWFILES.BBS DEL gen\\NEWFILES.BBS");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(file_exists(dir / "gen/NEWFILES.BBS"));
  result = run_cmd(dir, "IF EXIST gen\\NEWFILES.BBS DEL keep.dat");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(file_exists(dir / "keep.dat"));

  // DEL takes every matching normal file, never the hidden one; never asks.
  result = run_cmd(dir, "DEL *.TMP");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(file_exists(dir / "a.tmp"));
  EXPECT_FALSE(file_exists(dir / "B.TMP"));
  EXPECT_TRUE(file_exists(dir / ".c.tmp"));
  result = run_cmd(dir, "DEL ro.dat");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Access denied\n");
  EXPECT_TRUE(file_exists(dir / "ro.dat"));
  result = run_cmd(dir, "DEL gen\\NONE");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Could Not Find gen\\NONE\n");
  result = run_cmd(dir, "DEL gen");  // a directory is never a file to delete
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(file_exists(dir / "gen"));

  // COPY into a directory, then onto an existing name.
  result = run_cmd(dir, "COPY screen.bbs gen");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "        1 file(s) copied.\r\n");
  EXPECT_EQ(read_bytes(dir / "gen/screen.bbs"), "new screen");
  result = run_cmd(dir, "COPY other.txt gen\\screen.bbs");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_bytes(dir / "gen/screen.bbs"), "replaced");
  result = run_cmd(dir, "COPY screen.bbs ro.dat");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(read_bytes(dir / "ro.dat"), "");

  result = run_cmd(dir, "FORMAT C:");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Bad command or file name\n");
}

// COPY goes block by block: a file of several blocks and an odd tail arrives
// whole, an empty one replaces the destination's bytes with none.
TEST(Interpreter, CopyCarriesEveryByteOfABigOrAnEmptyFile) {
  TempDir dir;
  std::string big;
  for (int i = 0; i < 3 * 65536 + 17; ++i) big += static_cast<char>(i * 7 % 251);
  write_bytes(dir / "big.dat", big);
  write_bytes(dir / "empty.dat", "");
  write_bytes(dir / "old.dat", "old bytes");
  for (const auto& [text, target, bytes] :
       {std::tuple{"COPY big.dat new.dat", "new.dat", big},
        std::tuple{"COPY big.dat old.dat", "old.dat", big},
        std::tuple{"COPY empty.dat old.dat", "old.dat", std::string()}}) {
    const auto result = run_cmd(dir, text);
    EXPECT_EQ(result.exit_code, 0) << text << ": " << result.err;
    EXPECT_EQ(read_bytes(dir / target), bytes) << text;
  }
}

// The tables below start each command line from this small board (a fresh
// copy per line) and compare every file of it afterwards. ro.dat is
// read-only; the file "2" stands where a misread "2>" would take it as a name.
const std::map<std::string, std::string> kBoard = {
    {"2", "two"},          {"a.txt", "a"},       {"b.txt", "b"},     {"log.txt", "old log\n"},
    {"old.tmp", "old"},    {"ro.dat", "keep"},   {"sub/s.txt", "s"}, {"zips/A.ZIP", "z"},
    {"zips/b1.zip", "z1"}, {"zips/C1.ARJ", "c"},
};

// Every regular file under dir by its path there, with its bytes.
std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), dir).generic_string()] =
        read_bytes(entry.path().string());
  }
  return files;
}

struct LineCase {
  std::string text;
  int status;
  std::string out;
  std::string err;
  // The files that the line creates or changes (their bytes afterwards) or
  // removes (nullopt); every other file of the board stays as it was.
  std::map<std::string, std::optional<std::string>> changes = {};
};

// How a line reaches the interpreter: after /C, as the system passes it, or
// on standard input, as someone types it (there a line may hold any byte).
enum class Given { kAfterC, kOnInput };

void check_lines(const std::vector<LineCase>& cases, Given given = Given::kAfterC) {
  for (const LineCase& c : cases) {
    TempDir dir;
    make_dir(dir / "sub");
    make_dir(dir / "zips");
    for (const auto& [name, bytes] : kBoard) write_bytes(dir / name, bytes);
    ::chmod((dir / "ro.dat").c_str(), 0444);
    const auto result = given == Given::kAfterC
                            ? run_cmd(dir, c.text)
                            : run_child({kInterpreter}, {dir.path, {}, c.text + "\n"});
    EXPECT_EQ(result.exit_code, c.status) << c.text;
    EXPECT_EQ(result.out, c.out) << c.text;
    EXPECT_EQ(result.err, c.err) << c.text;
    std::map<std::string, std::string> expected = kBoard;
    for (const auto& [name, bytes] : c.changes) {
      if (bytes) {
        expected[name] = *bytes;
      } else {
        expected.erase(name);
      }
    }
    EXPECT_EQ(files_in(dir.path), expected) << c.text;
  }
}

const std::string kNotFound = "Could Not Find nosuch\n";

// "2>" and "2>>" take the messages, "1>" is ">", and "2>&1" sends the
// messages where the output goes at that point: the redirections take effect
// from left to right.
TEST(Interpreter, RedirectionsOfOutputAndMessages) {
  check_lines({
      {"DEL old.tmp 2>NUL", 0, "", "", {{"old.tmp", std::nullopt}}},
      {"DEL old.tmp 2> NUL", 0, "", "", {{"old.tmp", std::nullopt}}},
      {"DEL nosuch 2>NUL", 1, "", ""},
      {"DIR . /B /O > l.txt 2> NUL",
       0,
       "",
       "",
       {{"l.txt",
         "sub\r\nzips\r\n2\r\na.txt\r\nb.txt\r\nl.txt\r\nlog.txt\r\nold.tmp\r\nro.dat\r\n"}}},
      {"DEL nosuch 2> e.log", 1, "", "", {{"e.log", kNotFound}}},
      {"DEL nosuch 2>>log.txt", 1, "", "", {{"log.txt", "old log\n" + kNotFound}}},
      {"DEL nosuch 2>e.log 2>f.log", 1, "", "", {{"e.log", ""}, {"f.log", kNotFound}}},
      {"DEL nosuch > e.log 2>&1", 1, "", "", {{"e.log", kNotFound}}},
      {"DEL nosuch >>log.txt 2>&1", 1, "", "", {{"log.txt", "old log\n" + kNotFound}}},
      {"DEL nosuch 2>&1 > e.log", 1, kNotFound, "", {{"e.log", ""}}},
      {"DEL nosuch 2>&1", 1, kNotFound, ""},
      {"DIR /B a.txt 1> e.log", 0, "", "", {{"e.log", "a.txt\r\n"}}},
      {"DIR /B a.txt 1>>log.txt", 0, "", "", {{"log.txt", "old log\na.txt\r\n"}}},
      {"DIR /B 2 > e.log", 0, "", "", {{"e.log", "2\r\n"}}},
      // A read-only target is refused; the refusal goes to the messages as
      // redirected before it, and the command does not run.
      {"DEL a.txt 2> ro.dat", 1, "", "Access denied\n"},
      {"DEL a.txt 2>NUL > ro.dat", 1, "", ""},
      {"DEL a.txt 2>e.log > ro.dat", 1, "", "", {{"e.log", "Access denied\n"}}},
      {"DEL a.txt 3> e.log", 1, "", "The operator 3> is not supported.\n"},
      {"DEL a.txt 1>&2", 1, "", "The operator & is not supported.\n"},
  });

  // The output that cannot be written is said on the messages, unless they
  // go to the same full target.
  const TempDir devices;
  const test::FullDevice full(devices.path);
  if (full.path.empty()) GTEST_SKIP() << full.failure;
  check_lines({
      {"DIR /B a.txt > " + full.path + " 2> e.log",
       kOutputNotWritten,
       "",
       "",
       {{"e.log", "The output could not be written.\n"}}},
      {"DIR /B a.txt > " + full.path + " 2>&1", kOutputNotWritten, "", ""},
  });
}

// NUL in any case, with or without an extension, in the current directory or
// an existing one, is the null device: nothing is created or written.
TEST(Interpreter, NulIsTheNullDevice) {
  const std::string copied = "        1 file(s) copied.\r\n";
  check_lines({
      {"DIR /B a.txt > NUL", 0, "", ""},
      {"DIR /B a.txt >nul", 0, "", ""},
      {"DIR /B a.txt >> Nul.txt", 0, "", ""},
      {"DIR /B a.txt > sub\\NUL.LST", 0, "", ""},
      {"DIR /B a.txt > sub/nul", 0, "", ""},
      {"DIR /B a.txt > NUL:", 0, "", ""},
      {"DEL nosuch > NUL 2>&1", 1, "", ""},
      {"DIR /B a.txt > nosub\\NUL", 1, "", "The system cannot create the file nosub\\NUL.\n"},
      {"DIR /B a.txt > NULL", 0, "", "", {{"NULL", "a.txt\r\n"}}},
      {"COPY a.txt NUL", 0, copied, ""},
      {"COPY a.txt sub\\nul.bbs", 0, copied, ""},
      {"COPY nosuch NUL", 1, "", "The system cannot find the file specified.\n"},
      {"COPY a.txt nosub\\NUL", 1, "", "The file could not be copied.\n"},
      // IF EXIST answers as cmd.exe does: the device exists where its
      // directory does ("IF EXIST dir\NUL" tells whether dir is a directory).
      {"IF EXIST NUL DEL a.txt", 0, "", "", {{"a.txt", std::nullopt}}},
      {"IF EXIST nul.txt DEL a.txt", 0, "", "", {{"a.txt", std::nullopt}}},
      {"IF EXIST sub\\NUL DEL a.txt", 0, "", "", {{"a.txt", std::nullopt}}},
      {"IF EXIST nosub\\NUL DEL a.txt", 0, "", ""},
      {"IF EXIST a.txt\\NUL DEL a.txt", 0, "", ""},
      {"IF EXIST NU? DEL a.txt", 0, "", ""},
  });
}

// A NUL byte names nothing on the host, which would read the name only up to
// it ("a.txt\0x" as a.txt): a line that holds one is refused whole before any
// of its names is used, and the interpreter goes on with the next line.
TEST(Interpreter, ALineWithANulByteIsRefusedAndTheNextOneRuns) {
  using namespace std::string_literals;
  const std::string bad_name =
      "The filename, directory name, or volume label syntax is incorrect.\n";
  check_lines(
      {
          {"DIR d\0x"s, 1, "", bad_name},
          {"DIR /B sub\0x\\*"s, 1, "", bad_name},
          {"DIR /B a.txt > o\0x"s, 1, "", bad_name},
          {"DIR /B a.txt 2> e\0x"s, 1, "", bad_name},
          {"DEL a.txt\0x"s, 1, "", bad_name},
          {"DEL sub\0x\\s.txt"s, 1, "", bad_name},
          {"COPY a.txt sub\0x"s, 1, "", bad_name},
          {"COPY sub\0x\\s.txt b.txt"s, 1, "", bad_name},
          {"IF EXIST sub\0x\\NUL DEL a.txt"s, 1, "", bad_name},
          {"DIR /B a.txt\nDEL b.txt\0\nDEL a.txt"s,
           0,
           "a.txt\r\n",
           bad_name,
           {{"a.txt", std::nullopt}}},
      },
      Given::kOnInput);
}

// "@" before a command, a switch right after its name, and several paths
// for DIR, as batch files write them.
TEST(Interpreter, DosCommandForms) {
  check_lines({
      {"@DIR /B a.txt", 0, "a.txt\r\n", ""},
      {"@ DIR /B a.txt", 0, "a.txt\r\n", ""},
      {"@@dir /b a.txt", 0, "a.txt\r\n", ""},
      {"@", 0, "", ""},
      {"IF EXIST a.txt @DEL a.txt", 0, "", "", {{"a.txt", std::nullopt}}},
      {"DIR/B a.txt", 0, "a.txt\r\n", ""},
      {"@dir/b/o sub", 0, "s.txt\r\n", ""},
      {"DEL/Q old.tmp", 0, "", "", {{"old.tmp", std::nullopt}}},
      // Several paths are listed in the order given, each on its own; one
      // that matches nothing is passed over.
      {"DIR /B /O b.txt,a.txt", 0, "b.txt\r\na.txt\r\n", ""},
      {"DIR/B/O sub a.txt", 0, "s.txt\r\na.txt\r\n", ""},
      {"DIR /B /O *.txt a.txt", 0, "a.txt\r\nb.txt\r\nlog.txt\r\na.txt\r\n", ""},
      {"DIR /B nosuch;a.txt", 0, "a.txt\r\n", ""},
      {"DIR /B nosuch nosub\\x > e.log", kNothingListed, "", "File Not Found\n", {{"e.log", ""}}},
  });
}

// What follows "*" in the name part is ignored, as on DOS: *1.ZIP is *.ZIP.
TEST(Interpreter, StarEndsTheNamePart) {
  check_lines({
      {"DIR /B /O zips\\*1.ZIP", 0, "A.ZIP\r\nb1.zip\r\n", ""},
      {"DEL zips\\*1.zip",
       0,
       "",
       "",
       {{"zips/A.ZIP", std::nullopt}, {"zips/b1.zip", std::nullopt}}},
  });
}

}  // namespace
}  // namespace filescreens
