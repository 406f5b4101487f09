// The interpreter program run as the system runs it: argv {path, "/C", text}.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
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

  for (const char* text : {"DIR many /B /O > /dev/full", "DIR few /B > /dev/full"}) {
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

// The two lines as the DOS interpreters read them: "a,b" is two
// names, and only quotes make it one.
TEST(Interpreter, CommaSeparatesNamesUnlessQuoted) {
  TempDir dir;
  make_dir(dir / "a,b");
  write_bytes(dir / "a,b/in.txt", "");
  write_bytes(dir / "a,b.txt", "");
  auto result = run_cmd(dir, "DIR a,b /B /O");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Too many parameters - b\n");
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

}  // namespace
}  // namespace filescreens
