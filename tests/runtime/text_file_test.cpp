/*
 * Runs the text file functions on real files in a temporary directory and checks the lines, bytes
 * and run error numbers that come back. The open file numbers outlast a single test: several tests
 * count on number 1 being free when they start, so a test closes what it opened before it ends.
 * The reading tests go through read_all, which opens, reads to the end and closes; the others call
 * the functions one by one and catch errors with run_error_of.
 */
#include "runtime/text_file.h"

#include <gtest/gtest.h>

#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::read_bytes;
using test::run_error_of;
using test::TempDir;
using test::write_bytes;

// Every line of a file up to the end of its data, and the error number of
// the read after the last one.
struct ReadResult {
  std::vector<std::string> lines;
  int error_after;
};

// The loop asks at_end_of_file before each read, so a file without data gives no lines. The one
// read after it goes past the end on purpose, to record the error it raises.
ReadResult read_all(const std::string& path) {
  const FileNumber file = next_free_file();
  open_for_reading(file, path);
  ReadResult result;
  while (!at_end_of_file(file)) result.lines.push_back(read_line(file));
  result.error_after = run_error_of([&] { read_line(file); });
  close_file(file);
  return result;
}

TEST(TextFile, LineRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A CR ends a line and takes one LF directly behind it along; an LF elsewhere is data. So
  // "a\rb\r\r\n" gives "a", "b" and the empty line between the last two CRs. Ctrl-Z ends the data.
  // Its literal is split because "def" would otherwise be read as more hex digits of the escape.
  const Case cases[] = {
      {"abc\r\ndef", {"abc", "def"}},
      {"abc\r\ndef\r\n", {"abc", "def"}},
      {"abc\r\n\ndef", {"abc", "\ndef"}},
      {"abc\n\rdef", {"abc\n", "def"}},
      {"a\nb\nc\n", {"a\nb\nc\n"}},
      {"a\rb\r\r\n", {"a", "b", ""}},
      {"abc\x1a"
       "def\r\n",
       {"abc"}},
      {"\x1a", {}},
      {"", {}},
      {std::string("a\0\xff\r\n", 5), {std::string("a\0\xff", 3)}},
      {std::string(300, 'x'), {std::string(300, 'x')}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_bytes(dir / "f.txt", c.bytes);
    const ReadResult result = read_all(dir / "f.txt");
    EXPECT_EQ(result.lines, c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(result.error_after, 62) << testing::PrintToString(c.bytes);
  }
}

TEST(TextFile, LineEndAcrossReadBlocks) {
  TempDir dir;
  // CR as the last byte of the first 128-byte block, LF as the first of the next.
  for (std::size_t cr_at : {126u, 127u, 128u, 255u}) {
    // The CR stands at offset cr_at: 127 and 255 put the LF into the next block, 126 and 128 keep
    // the pair together. An LF not matched with its CR would show up at the start of the second
    // line.
    write_bytes(dir / "f.txt", std::string(cr_at, 'a') + "\r\nb");
    const ReadResult result = read_all(dir / "f.txt");
    EXPECT_EQ(result.lines, (std::vector<std::string>{std::string(cr_at, 'a'), "b"})) << cr_at;
  }
}

TEST(TextFile, LongLinesHitTheStringLimit) {
  TempDir dir;
  // 32750 bytes is the longest line that can be read; the second line is one byte longer and
  // raises 15.
  write_bytes(dir / "f.txt", std::string(32750, 'a') + "\r\n" + std::string(32751, 'b'));
  const FileNumber file = next_free_file();
  open_for_reading(file, dir / "f.txt");
  EXPECT_EQ(read_line(file).size(), 32750u);
  EXPECT_EQ(run_error_of([&] { read_line(file); }), 15);
  close_file(file);
}

TEST(TextFile, WritingIsExactWhileOpen) {
  TempDir dir;
  // Longer than the 5 bytes written below, so any rest of it would show in the final comparison.
  write_bytes(dir / "out.txt", "old content that must go");
  const FileNumber file = next_free_file();
  open_for_writing(file, dir / "out.txt");
  EXPECT_EQ(file_length(file), 0);
  write_text(file, "ABC");
  end_line(file);
  // Three letters and the CR LF, counted before the file is closed.
  EXPECT_EQ(file_length(file), 5);
  write_text(file, "");
  EXPECT_EQ(file_length(file), 5);
  close_file(file);
  EXPECT_EQ(read_bytes(dir / "out.txt"), "ABC\r\n");

  open_for_writing(file, dir / "out.txt");
  close_file(file);
  EXPECT_EQ(read_bytes(dir / "out.txt"), "");
}

TEST(TextFile, FileNumbersAndModes) {
  TempDir dir;
  write_bytes(dir / "a", "x");
  // Numbers 1 and 3 leave a gap, which next_free_file must find. Below, 55 answers a number in
  // use, 52 one that is not open, and 54 one open in the other mode.
  open_for_reading(1, dir / "a");
  open_for_writing(3, dir / "b");
  EXPECT_EQ(next_free_file(), 2);
  EXPECT_EQ(run_error_of([&] { open_for_reading(1, dir / "a"); }), 55);
  EXPECT_EQ(run_error_of([] { read_line(2); }), 52);
  EXPECT_EQ(run_error_of([] { file_length(2); }), 52);
  EXPECT_EQ(run_error_of([] { write_text(1, "x"); }), 54);
  EXPECT_EQ(run_error_of([] { end_line(1); }), 54);
  EXPECT_EQ(run_error_of([] { read_line(3); }), 54);
  EXPECT_EQ(run_error_of([] { at_end_of_file(3); }), 54);
  close_file(2);  // not open: nothing happens
  close_all_files();
  EXPECT_EQ(next_free_file(), 1);
}

TEST(TextFile, OpenFailures) {
  TempDir dir;
  write_bytes(dir / "locked", "x");
  test::make_read_only(dir / "locked");
  test::make_directory(dir / "sub");
  struct Case {
    std::string name;
    bool writing;
    int error;
  };
  // A missing file gives 53 and a missing directory 76; an empty, wildcard or overlong name gives
  // 64; a read-only file opened for writing, or a directory, gives 75.
  const Case cases[] = {
      {dir / "missing", false, 53},
      {dir / "nodir/f", false, 76},
      {dir / "nodir/f", true, 76},
      {"", false, 64},
      {dir / "*.txt", false, 64},
      {dir / "a?", true, 64},
      {dir / std::string(300, 'n'), true, 64},
      {dir / "locked", true, 75},
      {dir / "sub", false, 75},
      {dir / "sub", true, 75},
  };
  for (const Case& c : cases) {
    const auto open = c.writing ? open_for_writing : open_for_reading;
    EXPECT_EQ(run_error_of([&] { open(1, c.name); }), c.error) << c.name;
    EXPECT_EQ(next_free_file(), 1) << "a failed open leaves no open file: " << c.name;
  }
  // The refused open for writing must not have emptied the file.
  EXPECT_EQ(read_bytes(dir / "locked"), "x");
}

// The checks of a file's data read the file that is open, from its start,
// through the one handle it has: the read position stays where it was, and a
// name removed since the open (the file stays while it is open) changes nothing.
TEST(TextFile, DataChecksReadTheOpenFileAndLeaveItsPosition) {
  struct Case {
    std::string bytes;
    bool holds_cr;
    bool ends_in_crlf;
    std::string first_line;
  };
  const Case cases[] = {
      {"a\nb\r\n", true, true, "a\nb"},
      {"a\nb\n", false, false, "a\nb\n"},
      {"a\n\x1a\rb\r\n", false, false, "a\n"},  // nothing counts after a Ctrl-Z
      {std::string(5000, 'x') + "\r\n", true, true, std::string(5000, 'x')},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string shown = testing::PrintToString(c.bytes.substr(0, 12));
    write_bytes(dir / "f.txt", c.bytes);
    open_for_reading(1, dir / "f.txt");
    // From here on a check that opened the file again by its name would fail.
    test::remove_file(dir / "f.txt");
    bool holds_cr = false;
    EXPECT_EQ(run_error_of([&] { holds_cr = data_holds_cr(1); }), 0) << shown;
    EXPECT_EQ(holds_cr, c.holds_cr) << shown;
    EXPECT_EQ(data_ends_in_crlf(1), c.ends_in_crlf) << shown;
    // Both checks have read the data by now, yet this read must still begin at the first byte.
    EXPECT_EQ(read_line(1), c.first_line) << shown;
    close_file(1);
  }
}

TEST(TextFile, BackslashSeparatesDirectories) {
  TempDir dir;
  test::make_directory(dir / "sub");
  const FileNumber file = next_free_file();
  open_for_writing(file, dir.path + "\\sub\\Name.BBS");
  close_file(file);
  EXPECT_TRUE(test::file_exists(dir / "sub/Name.BBS"));
}

}  // namespace
}  // namespace filescreens
