// Whole runs of build/filescreens in a temporary board, with the host's
// command interpreter as COMSPEC (filescreens-cmd, or cmd.exe on Windows):
// the screens written and published, the empty list, the runs that stop
// with a run error. The board's names are ASCII and it holds no directories
// (wine's cmd.exe writes listings in code page 1252 and sorts directories in
// among the files).
#include <gtest/gtest.h>

#include "run/end_to_end_board.h"

namespace filescreens {
namespace {

using namespace end_to_end;

// Four names are created but three get listed: FILES.LST is an index file that the run leaves out,
// which is why the three-name fixture fits. The order here does not matter to the checks.
const Names kThreeFiles = {"README.TXT", "arc.zip", "BigGame.exe", "FILES.LST"};

TEST(EndToEndScreens, BothScreensArePublishedWithOneStampLine) {
  const Board board;
  board.add_files(kThreeFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  // A staged bulletin from before must not survive or stop the run; the comparison with the
  // published copy below would show its text.
  write_bytes(board / "NEWFILES.BBS", "left by an earlier run");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kReading + kBulletinMessage + kLogonMessage);
  EXPECT_EQ(result.out, "");

  // Names are compared in order, capitals before small letters. The parentheses keep the commas
  // inside the braces from splitting the macro's arguments; a list of one name does without them.
  EXPECT_EQ(list_names(board / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  // The full listing also proves that no work file such as temp.dat or temp2.dat stays behind
  // after a normal end.
  EXPECT_EQ(list_names(board.dir.path),
            (Names{"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files"}));
  const std::string bulletin = read_bytes(board / "display/NEWFILES.BBS");
  const std::string logon = read_bytes(board / "display/LOGON.BBS");
  EXPECT_EQ(bulletin, read_bytes(board / "NEWFILES.BBS"));
  EXPECT_EQ(logon, read_bytes(board / "LOGON.BBS"));
  const std::vector<std::string> bulletin_lines = crlf_lines(bulletin);
  // This has to be an ASSERT, since the next lines index into the vector and a short screen would
  // be read past its end.
  ASSERT_EQ(bulletin_lines.size(), 10u);
  EXPECT_EQ(bulletin_lines, expected_bulletin(bulletin_lines[1]));
  std::vector<std::string> logon_lines = crlf_lines(logon);
  ASSERT_EQ(logon_lines.size(), 10u);
  EXPECT_EQ(logon_lines[1], bulletin_lines[1]);
  EXPECT_EQ(logon_lines[3], "@X1E          NEW FILES" + std::string(60, ' '));
}

TEST(EndToEndScreens, OnlyTheLogonScreen) {
  const Board board("NONE", "LOGON.BBS");
  board.add_files(kThreeFiles);
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kReading + kLogonMessage);
  EXPECT_EQ(list_names(board / "display"), Names{"LOGON.BBS"});
  const std::vector<std::string> lines = crlf_lines(read_bytes(board / "display/LOGON.BBS"));
  ASSERT_EQ(lines.size(), 10u);
  // The logon screen shares the bulletin's layout, so the fixture serves again with the row at
  // index 3 replaced.
  std::vector<std::string> expected = expected_bulletin(lines[1]);
  expected[3] = "@X1E          NEW FILES" + std::string(60, ' ');
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(list_names(board.dir.path), (Names{"LOGON.BBS", "board.cfg", "display", "files"}));
}

TEST(EndToEndScreens, BothNoneWritesAndCopiesNothing) {
  const Board board("NONE", "NONE");
  board.add_files(kThreeFiles);
  // With NONE configured, this file is not one of the run's screens, so it has to stay although
  // files are listed.
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kReading);
  EXPECT_EQ(list_names(board.dir.path), (Names{"board.cfg", "display", "files"}));
  EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin");
}

// Nothing listed but index files: the stale screens leave the display
// directory, and only those this tool publishes.
TEST(EndToEndScreens, EmptyListRemovesTheStaleScreens) {
  const Board board("NEWFILES.BBS", "NONE");
  board.add_files({"FILES.LST", "FILES.BAK"});
  // The file called NONE shows that the configured word NONE switches a screen off and is not
  // taken as a file name to delete.
  for (const char* name : {"NEWFILES.BBS", "NONE", "OTHER.BBS"}) {
    write_bytes(board / ("display/" + std::string(name)), "old");
  }
  write_bytes(board / "NEWFILES.BBS", "left by an earlier run");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kReading);
  EXPECT_EQ(list_names(board / "display"), (Names{"NONE", "OTHER.BBS"}));
  EXPECT_EQ(read_bytes(board / "display/NONE"), "old");
  // The stale bulletin is gone from the staging directory too, not just from the display
  // directory.
  EXPECT_EQ(list_names(board.dir.path), (Names{"board.cfg", "display", "files"}));
}

TEST(EndToEndScreens, ReadOnlyStagedScreenStopsTheRunBeforeTheListing) {
  const Board board;
  board.add_files(kThreeFiles);
  write_bytes(board / "LOGON.BBS", "old");
  test::make_read_only(board / "LOGON.BBS");
  write_bytes(board / "display/LOGON.BBS", "published before");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 75);
  // {reason} stands for the system's own error text, which varies by host; the rest has to match.
  // No screen message comes before the error.
  EXPECT_TRUE(test::matches_with_reason(
      result.err, kReading +
                      "\nError 75 at pgm-ctr: 402\nfilescreens: the old logon screen \"LOGON.BBS\" "
                      "(line 3 of board.cfg) cannot be removed from the staging directory: "
                      "{reason}\n"))
      << result.err;
  // NEWFILES.BBS is absent, so the run stopped before either screen was written, and the old logon
  // screen is still in place.
  EXPECT_EQ(list_names(board.dir.path), (Names{"LOGON.BBS", "board.cfg", "display", "files"}));
  EXPECT_EQ(list_names(board / "display"), Names{"LOGON.BBS"});
  EXPECT_EQ(read_bytes(board / "display/LOGON.BBS"), "published before");
}

TEST(EndToEndScreens, MissingDisplayDirectoryIsARunErrorAndNothingIsCreated) {
  // The fixture still creates display/, but board.cfg names gone\display, so the error comes from
  // the configured path alone.
  const Board board("NEWFILES.BBS", "LOGON.BBS", "gone\\display");
  board.add_files(kThreeFiles);
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 76);
  EXPECT_EQ(result.err,
            kReading + kBulletinMessage + kLogonMessage +
                "\nError 76 at pgm-ctr: 423\nfilescreens: the display directory \"gone\\display\" "
                "(line 1 of board.cfg) does not exist or is not a directory\n");
  EXPECT_FALSE(file_exists(board / "gone"));
  // The display directory is found missing only after both screens are written, so they remain
  // staged.
  EXPECT_EQ(list_names(board.dir.path),
            (Names{"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files"}));
}

TEST(EndToEndScreens, ScreenWithoutTheBbsExtensionIsNeitherCopiedNorRemoved) {
  const Board board("BULLETIN.TXT", "LOGON.BBS");
  board.add_files(kThreeFiles);
  write_bytes(board / "display/BULLETIN.TXT", "the sysop's own");
  ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The extension matters only for publishing and removal: the bulletin is still written in full
  // to the staging directory.
  EXPECT_EQ(crlf_lines(read_bytes(board / "BULLETIN.TXT")).size(), 10u);
  EXPECT_EQ(read_bytes(board / "display/BULLETIN.TXT"), "the sysop's own");

  // A later run with nothing listed removes neither BULLETIN.TXT.
  for (const std::string& name : kThreeFiles) test::remove_file(board / ("files/" + name));
  // The same board is run again so that the first run's output is what the empty list has to deal
  // with: LOGON.BBS goes from both directories, BULLETIN.TXT from neither.
  result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(list_names(board.dir.path), (Names{"BULLETIN.TXT", "board.cfg", "display", "files"}));
  EXPECT_EQ(list_names(board / "display"), Names{"BULLETIN.TXT"});
}

}  // namespace
}  // namespace filescreens
