/*
 * Writes small configuration files byte by byte into a temporary directory and checks what
 * read_config makes of them: nine values in file order, or a run error number. The good cases vary
 * the line ends around one shared set of values, and the failing ones vary the length, the content
 * and the path. File numbers are state shared between reads, so the tests also watch or reset
 * them.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::run_error_of;
using test::TempDir;
using test::write_bytes;

// Follows the order of kConfigFields through its member pointers, so the result compares with
// kNine only while that table keeps the order of the lines in the file.
std::vector<std::string> values_of(const Config& c) {
  std::vector<std::string> values;
  for (const ConfigField& field : kConfigFields) values.push_back(c.*field.value);
  return values;
}

std::string join(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

const std::vector<std::string> kNine = {
    "C:\\BOARD\\GEN", "NEWFILES.BBS", "LOGON.BBS", "files", "NEW FILES", "1", "B", "E", "A"};

TEST(ReadConfig, ReadsNineCleanedValues) {
  std::vector<std::string> padded = kNine;
  padded[0] = " C:\\BOARD\\GEN ";  // blanks stay
  padded[4] = "\n\nNEW\nFILES\n";  // LFs at the ends go, the inner one stays
  std::vector<std::string> cleaned = padded;
  cleaned[4] = "NEW\nFILES";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> values;
  };
  // A LF parts lines only where the file has no CR at all; otherwise it is trimmed at a value's
  // ends and kept inside. Eight lines plus a bare CR LF make a ninth, empty value, not an error.
  const Case cases[] = {
      {"CR LF", join(kNine, "\r\n"), kNine},
      {"no end on the last line", join(kNine, "\r\n").substr(0, join(kNine, "\r\n").size() - 2),
       kNine},
      {"LF CR", join(kNine, "\n\r"), kNine},
      {"CR LF LF", join(kNine, "\r\n\n"), kNine},
      {"lone CR", join(kNine, "\r"), kNine},
      {"LF only (no CR anywhere)", join(kNine, "\n"), kNine},
      {"more than nine lines", join(kNine, "\r\n") + "extra\r\nmore\r\n", kNine},
      {"blanks and inner LF kept", join(padded, "\r\n"), cleaned},
      {"eight lines and one more line end",
       join(std::vector<std::string>(kNine.begin(), kNine.end() - 1), "\r\n") + "\r\n",
       [] {
         auto v = kNine;
         v[8] = "";
         return v;
       }()},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_bytes(dir / "board.cfg", c.bytes);
    EXPECT_EQ(values_of(read_config(dir / "board.cfg")), c.values) << c.what;
    // Number 1 is free again only if the read closed its file.
    EXPECT_EQ(next_free_file(), 1) << c.what;
  }
}

TEST(ReadConfig, Failures) {
  TempDir dir;
  const std::string eight = join(std::vector<std::string>(kNine.begin(), kNine.end() - 1), "\r\n");
  struct Case {
    const char* what;
    std::string bytes;
    int error;
  };
  // The Ctrl-Z case has nine lines, yet fails like a short file: reading stops at that byte. The
  // explicit length 6 keeps the NULs in the last case.
  const Case cases[] = {
      {"empty file", "", 62},
      {"eight lines", eight, 62},
      {"eight LF lines", join(std::vector<std::string>(kNine.begin(), kNine.end() - 1), "\n"), 62},
      {"Ctrl-Z inside the fifth line", "a\r\nb\r\nc\r\nd\r\nNEW\x1a FILES\r\n6\r\n7\r\n8\r\n9\r\n",
       62},
      {"a line of 40,000 bytes", std::string(40000, 'x') + "\r\n" + join(kNine, "\r\n"), 15},
      {"NUL and 0xFF bytes, too few lines", std::string("\0\xff\r\n\xff\0", 6), 62},
  };
  for (const Case& c : cases) {
    write_bytes(dir / "board.cfg", c.bytes);
    EXPECT_EQ(run_error_of([&] { read_config(dir / "board.cfg"); }), c.error) << c.what;
    // A read that failed midway must not leave a file open for the next case.
    close_all_files();
  }
  EXPECT_EQ(run_error_of([&] { read_config(dir / "missing.cfg"); }), 53);
  EXPECT_EQ(run_error_of([&] { read_config(dir / "no/such.cfg"); }), 76);
  EXPECT_EQ(run_error_of([&] { read_config(dir.path); }), 75);
  EXPECT_EQ(run_error_of([&] { read_config(dir / "*.cfg"); }), 64);
}

TEST(ReadConfig, KeepsNulAndHighBytes) {
  TempDir dir;
  std::vector<std::string> values = kNine;
  // The length 3 is needed, as a plain literal would end at its leading NUL.
  values[4] = std::string("\0T\xff", 3);
  write_bytes(dir / "board.cfg", join(values, "\r\n"));
  EXPECT_EQ(read_config(dir / "board.cfg").banner_title, values[4]);
}

}  // namespace
}  // namespace filescreens
