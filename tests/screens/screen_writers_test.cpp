// The two writers in a temporary staging directory, with the filtered list
// written by hand.
#include "screens/screen_writers.h"

#include <functional>

#include <gtest/gtest.h>

#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"
#include "screens/screen_lines.h"
#include "screens/screen_writers_board.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::board;
using test::crlf_lines;
using test::file_exists;
using test::kSourceDir;
using test::list_names;
using test::read_bytes;
using test::StagingDir;
using test::TempDir;
using test::write_bytes;

// The bytes of the filtered list as the writers read it, one name to a line. The bulletin test
// compares the list with them again afterwards.
const std::string kThreeNames = "ARC.ZIP\r\nBIGGAME.EXE\r\nREADME.TXT\r\n";
// A writer that is given a filled stamp uses it as it stands, so screens made with this one do not
// depend on the clock and can be compared with a fixture.
const std::string kFixedStamp = stamp_line("01-02-2003", "04:05:06");

// The text with every digit replaced by 9: the shape of a stamp line.
std::string digits_as_nines(std::string text) {
  for (char& c : text) {
    if (c >= '0' && c <= '9') c = '9';
  }
  return text;
}

TEST(ScreenWriters, BulletinOfThreeNamesMatchesTheFixture) {
  const StagingDir staging;
  write_bytes(staging / "temp2.dat", kThreeNames);
  StampLine stamp = kFixedStamp;
  write_bulletin(board("NEWFILES.BBS", "NONE"), stamp);
  EXPECT_EQ(read_bytes(staging / "NEWFILES.BBS"),
            read_bytes(kSourceDir + "/tests/screens/three_names_bulletin.bbs"));
  // The bulletin writer must leave the list in place, because the logon writer reads it after
  // that.
  EXPECT_EQ(read_bytes(staging / "temp2.dat"), kThreeNames);
}

TEST(ScreenWriters, LogonScreenDiffersOnlyInItsTitleLine) {
  const StagingDir staging;
  write_bytes(staging / "temp2.dat", kThreeNames);
  StampLine stamp = kFixedStamp;
  write_logon_screen(board("NONE", "LOGON.BBS"), stamp);
  std::vector<std::string> expected =
      crlf_lines(read_bytes(kSourceDir + "/tests/screens/three_names_bulletin.bbs"));
  // Index 3 is the title line. The logon form has no second colour code before its 60 blanks; all
  // other lines are shared with the bulletin.
  expected[3] = "@X1E          NEW FILES" + std::string(60, ' ');
  EXPECT_EQ(crlf_lines(read_bytes(staging / "LOGON.BBS")), expected);
  // The list is gone: the logon writer removes it once its screen is written, so it has to run
  // after the bulletin writer.
  EXPECT_EQ(list_names(staging.dir.path), (std::vector<std::string>{"LOGON.BBS"}));
}

TEST(ScreenWriters, FirstWriterBuildsTheStampLineAndTheOtherReusesIt) {
  // In the second round the bulletin is "NONE" and leaves the stamp empty, so the logon writer has
  // to build it.
  for (const bool with_bulletin : {true, false}) {
    const StagingDir staging;
    write_bytes(staging / "temp2.dat", "A\r\n");
    const Config config = board(with_bulletin ? "NEWFILES.BBS" : "NONE", "LOGON.BBS");
    StampLine stamp;
    write_bulletin(config, stamp);
    write_logon_screen(config, stamp);
    // The time of the run is unknown, so only the shape is compared: "12-31-1999" and "00-00-0000"
    // both become "99-99-9999".
    EXPECT_EQ(digits_as_nines(stamp), digits_as_nines(stamp_line("00-00-0000", "00:00:00")))
        << stamp;
    EXPECT_EQ(crlf_lines(read_bytes(staging / "LOGON.BBS")).at(1), stamp);
    if (with_bulletin) {
      EXPECT_EQ(crlf_lines(read_bytes(staging / "NEWFILES.BBS")).at(1), stamp);
    }
  }
}

TEST(ScreenWriters, NoneWritesNothingAndLeavesTheList) {
  const StagingDir staging;
  write_bytes(staging / "temp2.dat", "A\r\n");
  StampLine stamp;
  write_bulletin(board("NONE", "NONE"), stamp);
  write_logon_screen(board("NONE", "NONE"), stamp);
  // With the logon screen switched off too, nothing removes the list.
  EXPECT_EQ(list_names(staging.dir.path), (std::vector<std::string>{"temp2.dat"}));
  EXPECT_TRUE(stamp.empty());
}

TEST(ScreenWriters, EntriesAreCleanedOfLineFeedsAtTheirEnds) {
  const StagingDir staging;
  // Read by the CR LF rules this is "\n\nLEAD", "TRAIL\n", an empty line, "MID\nDLE" and "LAST".
  // Line feeds go from both ends of an entry, the one inside stays, the empty line still gives a
  // row, and the last name counts without a line end.
  write_bytes(staging / "temp2.dat", "\n\nLEAD\r\nTRAIL\n\r\n\r\nMID\nDLE\r\nLAST");
  StampLine stamp = kFixedStamp;
  const Config config = board("NEWFILES.BBS", "NONE");
  write_bulletin(config, stamp);
  const std::vector<std::string> lines = crlf_lines(read_bytes(staging / "NEWFILES.BBS"));
  // Five lines stand before the entries and two after them, so 5 + 5 + 2 = 12. The check must stop
  // the test on a mismatch, since the iterators below would run past the end of a shorter screen.
  ASSERT_EQ(lines.size(), 12u);
  const std::vector<std::string> rows(lines.begin() + 5, lines.begin() + 10);
  EXPECT_EQ(rows, (std::vector<std::string>{entry_row(config, "LEAD"), entry_row(config, "TRAIL"),
                                            entry_row(config, ""), entry_row(config, "MID\nDLE"),
                                            entry_row(config, "LAST")}));
}

TEST(ScreenWriters, FailuresCarryTheirNumberAndStep) {
  struct Case {
    const char* what;
    // False leaves temp2.dat out, so that opening the list is the step that fails.
    bool list_present;
    std::function<void(StampLine&)> write;
    int number;
    Location location;
  };
  // The number tells the kind of failure: 53 for the missing list, 64 for a name that is refused,
  // 75 for the read-only file. The location tells whether the list or the screen was being opened,
  // and by which writer.
  const Case cases[] = {
      {"bulletin without the list", false,
       [](StampLine& s) { write_bulletin(board("NEWFILES.BBS", "NONE"), s); }, 53,
       Location::kBulletinOpenList},
      {"bulletin name with a wildcard", true,
       [](StampLine& s) { write_bulletin(board("*.BBS", "NONE"), s); }, 64,
       Location::kBulletinOpenScreen},
      // A screen is written in the staging directory only.
      {"bulletin name with a directory part", true,
       [](StampLine& s) { write_bulletin(board("sub\\NEWFILES.BBS", "NONE"), s); }, 64,
       Location::kBulletinOpenScreen},
      {"logon screen name with a directory part", true,
       [](StampLine& s) { write_logon_screen(board("NONE", "/tmp/LOGON.BBS"), s); }, 64,
       Location::kLogonOpenScreen},
      {"logon screen without the list", false,
       [](StampLine& s) { write_logon_screen(board("NONE", "LOGON.BBS"), s); }, 53,
       Location::kLogonOpenList},
      {"empty logon screen name", true,
       [](StampLine& s) { write_logon_screen(board("NONE", ""), s); }, 64,
       Location::kLogonOpenScreen},
      {"read-only logon screen", true,
       [](StampLine& s) { write_logon_screen(board("NONE", "READONLY.BBS"), s); }, 75,
       Location::kLogonOpenScreen},
  };
  for (const Case& c : cases) {
    // A fresh directory for each row keeps files left by one failure out of the next.
    const StagingDir staging;
    if (c.list_present) write_bytes(staging / "temp2.dat", "A\r\n");
    write_bytes(staging / "READONLY.BBS", "old");
    test::make_read_only(staging / "READONLY.BBS");
    StampLine stamp;
    try {
      c.write(stamp);
      ADD_FAILURE() << c.what << ": no run error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number, c.number) << c.what;
      EXPECT_EQ(error.location, static_cast<std::int32_t>(c.location)) << c.what;
    }
    // The error can leave the writer's files open. They are closed here, before the staging
    // directory is removed and the next row needs file numbers.
    close_all_files();
    // A writer that fails must neither remove the list nor create one.
    EXPECT_EQ(file_exists(staging / "temp2.dat"), c.list_present) << c.what;
    EXPECT_EQ(read_bytes(staging / "READONLY.BBS"), "old") << c.what;
  }
}

// A pending break ends the run at the writer's message: the bulletin file
// has been opened (and emptied) by then, the logon screen file not yet.
}  // namespace
}  // namespace filescreens
