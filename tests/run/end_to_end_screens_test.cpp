// Whole runs of build/filescreens in a temporary board, with the real
// command interpreter as COMSPEC: the screens written and published, the
// empty list, the runs that stop with a run error or a break.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::crlf_lines;
using test::file_exists;
using test::kFilescreens;
using test::kInterpreter;
using test::kSourceDir;
using test::list_names;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;
using Names = std::vector<std::string>;

const std::string kReading = "Reading Configuration File: board.cfg\n";
const std::string kBulletinMessage = "\n\nWriting New Bulletin\n";
const std::string kLogonMessage = "\n\nWriting New Logon Screen\n";

// A board: the staging directory (the run's current directory) holding
// board.cfg, the file area files/ and the display directory display/.
struct Board {
  explicit Board(const std::string& bulletin_file = "NEWFILES.BBS",
                 const std::string& logon_file = "LOGON.BBS",
                 const std::string& display_dir = "display") {
    write_bytes(dir / "board.cfg", display_dir + "\r\n" + bulletin_file + "\r\n" + logon_file +
                                       "\r\nfiles\r\nNEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
    ::mkdir((dir / "files").c_str(), 0755);
    ::mkdir((dir / "display").c_str(), 0755);
  }
  std::string operator/(const std::string& name) const { return dir / name; }
  void add_files(const Names& names) const {
    for (const std::string& name : names) write_bytes(dir / ("files/" + name), "data");
  }
  ChildResult run(const std::map<std::string, std::optional<std::string>>& env = {}) const {
    std::map<std::string, std::optional<std::string>> all = {{"COMSPEC", kInterpreter}};
    for (const auto& [name, value] : env) all[name] = value;
    return run_child({kFilescreens, "board.cfg"}, {dir.path, all, ""});
  }
  TempDir dir;
};

// The bulletin fixture of three names, with the stamp line of the run.
std::vector<std::string> expected_bulletin(const std::string& stamp) {
  std::vector<std::string> lines =
      crlf_lines(read_bytes(kSourceDir + "/tests/screens/three_names_bulletin.bbs"));
  lines.at(1) = stamp;
  return lines;
}

const Names kThreeFiles = {"README.TXT", "arc.zip", "BigGame.exe", "FILES.LST"};

TEST(EndToEndScreens, BothScreensArePublishedWithOneStampLine) {
  const Board board;
  board.add_files(kThreeFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  write_bytes(board / "NEWFILES.BBS", "left by an earlier run");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kReading + kBulletinMessage + kLogonMessage);
  EXPECT_EQ(result.out, "");

  EXPECT_EQ(list_names(board / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(list_names(board.dir.path),
            (Names{"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files"}));
  const std::string bulletin = read_bytes(board / "display/NEWFILES.BBS");
  const std::string logon = read_bytes(board / "display/LOGON.BBS");
  EXPECT_EQ(bulletin, read_bytes(board / "NEWFILES.BBS"));
  EXPECT_EQ(logon, read_bytes(board / "LOGON.BBS"));
  const std::vector<std::string> bulletin_lines = crlf_lines(bulletin);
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
  std::vector<std::string> expected = expected_bulletin(lines[1]);
  expected[3] = "@X1E          NEW FILES" + std::string(60, ' ');
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(list_names(board.dir.path), (Names{"LOGON.BBS", "board.cfg", "display", "files"}));
}

TEST(EndToEndScreens, BothNoneWritesAndCopiesNothing) {
  const Board board("NONE", "NONE");
  board.add_files(kThreeFiles);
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
  for (const char* name : {"NEWFILES.BBS", "NONE", "OTHER.BBS"}) {
    write_bytes(board / ("display/" + std::string(name)), "old");
  }
  write_bytes(board / "NEWFILES.BBS", "left by an earlier run");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kReading);
  EXPECT_EQ(list_names(board / "display"), (Names{"NONE", "OTHER.BBS"}));
  EXPECT_EQ(read_bytes(board / "display/NONE"), "old");
  EXPECT_EQ(list_names(board.dir.path), (Names{"board.cfg", "display", "files"}));
}

TEST(EndToEndScreens, ReadOnlyStagedScreenStopsTheRunBeforeTheListing) {
  const Board board;
  board.add_files(kThreeFiles);
  write_bytes(board / "LOGON.BBS", "old");
  ::chmod((board / "LOGON.BBS").c_str(), 0444);
  write_bytes(board / "display/LOGON.BBS", "published before");
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 75);
  EXPECT_EQ(result.err, kReading + "\nError 75 at pgm-ctr: 402\n");
  EXPECT_EQ(list_names(board.dir.path), (Names{"LOGON.BBS", "board.cfg", "display", "files"}));
  EXPECT_EQ(list_names(board / "display"), Names{"LOGON.BBS"});
  EXPECT_EQ(read_bytes(board / "display/LOGON.BBS"), "published before");
}

TEST(EndToEndScreens, MissingDisplayDirectoryIsARunErrorAndNothingIsCreated) {
  const Board board("NEWFILES.BBS", "LOGON.BBS", "gone\\display");
  board.add_files(kThreeFiles);
  const ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 76);
  EXPECT_EQ(result.err,
            kReading + kBulletinMessage + kLogonMessage + "\nError 76 at pgm-ctr: 423\n");
  EXPECT_FALSE(file_exists(board / "gone"));
  EXPECT_EQ(list_names(board.dir.path),
            (Names{"LOGON.BBS", "NEWFILES.BBS", "board.cfg", "display", "files"}));
}

TEST(EndToEndScreens, ScreenWithoutTheBbsExtensionIsNeitherCopiedNorRemoved) {
  const Board board("BULLETIN.TXT", "LOGON.BBS");
  board.add_files(kThreeFiles);
  write_bytes(board / "display/BULLETIN.TXT", "the sysop's own");
  ChildResult result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(crlf_lines(read_bytes(board / "BULLETIN.TXT")).size(), 10u);
  EXPECT_EQ(read_bytes(board / "display/BULLETIN.TXT"), "the sysop's own");

  // A later run with nothing listed removes neither BULLETIN.TXT.
  for (const std::string& name : kThreeFiles) ::unlink((board / ("files/" + name)).c_str());
  result = board.run();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(list_names(board.dir.path), (Names{"BULLETIN.TXT", "board.cfg", "display", "files"}));
  EXPECT_EQ(list_names(board / "display"), Names{"BULLETIN.TXT"});
}

// The interrupt arrives while the listing is read back, so it is pending
// when "Writing New Bulletin" is printed. The interpreter is wrapped: after
// the listing it turns temp.dat into a pipe whose writer sends the interrupt
// as soon as the run has opened it, then feeds it the listing and puts a
// normal temp.dat back for the listing's own delete.
TEST(EndToEndScreens, BreakPendingAtTheBulletinMessageEndsTheRun) {
  const Board board;
  board.add_files(kThreeFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  write_bytes(board / "comspec.sh",
              "#!/bin/sh\n"
              "\"$REAL_COMSPEC\" \"$@\"\n"
              "[ -f temp.dat ] || exit 0\n"
              "mv temp.dat listing.dat && mkfifo temp.dat || exit 1\n"
              "run=$PPID\n"
              "(\n"
              "  exec 3>temp.dat\n"
              "  kill -INT \"$run\"\n"
              "  cat listing.dat >&3\n"
              "  mv listing.dat temp.dat\n"
              "  exec 3>&-\n"
              ") </dev/null >/dev/null 2>&1 &\n");
  ::chmod((board / "comspec.sh").c_str(), 0755);
  const ChildResult result =
      board.run({{"COMSPEC", board / "comspec.sh"}, {"REAL_COMSPEC", kInterpreter}});
  EXPECT_EQ(result.signal, SIGINT) << result.err;
  EXPECT_EQ(result.err, kReading + "\n\n");
  // The bulletin was opened and emptied, the logon screen never begun.
  EXPECT_EQ(read_bytes(board / "NEWFILES.BBS"), "");
  EXPECT_FALSE(file_exists(board / "LOGON.BBS"));
  EXPECT_TRUE(file_exists(board / "temp2.dat"));
  EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin");
}

}  // namespace
}  // namespace filescreens
