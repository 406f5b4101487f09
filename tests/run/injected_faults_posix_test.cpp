// Faults that the host seldom gives on demand, made by the test platform's
// plan (support/fault_plan.h) in the real layers: a taken temporary name, a
// rename that fails after the first screen is in place, a break between the
// syncs and the renames, a failing wait for the interpreter and a failing
// close of a written file. Each test holds the board's display directory to
// its bytes before the run.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/file_list.h"
#include "publish/publish.h"
#include "run/driver.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/run_frame.h"
#include "runtime/text_file.h"
#include "screens/screen_writers.h"
#include "screens/screen_writers_board.h"
#include "support/fault_plan.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::Calls;
using test::error_and_location;
using test::FaultPlan;
using test::Primitive;
using test::read_bytes;
using test::write_bytes;
using Contents = std::map<std::string, std::string>;

// Every entry of a directory with its bytes, hidden ones (temporary files,
// kept copies) included.
Contents contents_of(const std::string& dir) {
  Contents contents;
  for (const std::string& name : test::list_names(dir)) {
    contents[name] = read_bytes(dir + "/" + name);
  }
  return contents;
}

// A board in the current directory: board.cfg, one file to list, the old
// pair of screens in display/ and a new pair already written in the staging
// directory (for the tests that publish without a run before it).
struct Board {
  Board() {
    write_bytes(
        staging / "board.cfg",
        "display\r\nNEWFILES.BBS\r\nLOGON.BBS\r\nfiles\r\nNEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
    test::make_directory(staging / "files");
    write_bytes(staging / "files/GAME.ZIP", "data");
    test::make_directory(staging / "display");
    write_bytes(staging / "display/NEWFILES.BBS", "old bulletin");
    write_bytes(staging / "display/LOGON.BBS", "old logon");
    write_bytes(staging / "NEWFILES.BBS", "new bulletin");
    write_bytes(staging / "LOGON.BBS", "new logon");
  }
  Contents display() const { return contents_of(staging / "display"); }
  const test::ScopedEnv comspec{"COMSPEC", test::kComspec};
  const test::StagingDir staging;
  const FaultPlan plan;
};

const Contents kOldPair = {{"LOGON.BBS", "old logon"}, {"NEWFILES.BBS", "old bulletin"}};
const Contents kNewPair = {{"LOGON.BBS", "new logon"}, {"NEWFILES.BBS", "new bulletin"}};

void publish_board() {
  publish_screens("display", "NEWFILES.BBS", "LOGON.BBS");
}

// The run in its frame: its exit status, and the first line of its report
// ("" when it ended well).
struct FramedRun {
  int status = 0;
  std::string report;
};
FramedRun run_framed(const std::function<void()>& run) {
  testing::internal::CaptureStderr();
  FramedRun framed;
  framed.status = run_in_frame(run);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::size_t start = err.find("Error ");
  if (start != std::string::npos) framed.report = err.substr(start, err.find('\n', start) - start);
  return framed;
}

// With the random source pinned, the bulletin's first temporary name is one
// that is taken already (another run's, of the same process id): the next
// name is tried, and the taken file is left as it was.
TEST(InjectedFaults, TakenTemporaryNameIsRetried) {
  const Board board;
  const std::string taken =
      ".NEWFILES.BBS." + std::to_string(os::process_id()) + ".0000000000000001.tmp";
  write_bytes(board.staging / ("display/" + taken), "another run's copy");
  test::pin_random_numbers({1, 2, 3, 4});
  publish_board();
  Contents expected = kNewPair;
  expected[taken] = "another run's copy";
  EXPECT_EQ(board.display(), expected);
  EXPECT_EQ(test::calls_of(Primitive::kCreateNewFile), 3);
}

// The bulletin is in place when the logon screen's rename fails (another
// file system mounted on the old logon screen, which no check before the
// copies foresees): the old bulletin goes back, and the run ends with the
// error of that step (70 at 424).
TEST(InjectedFaults, FailingSecondRenameLeavesBothOldScreens) {
  const Board board;
  test::fail_call(Primitive::kRenameFile, 2, DosCode::kSharingViolation);
  const FramedRun run = run_framed(publish_board);
  EXPECT_EQ(run.status, 70);
  EXPECT_EQ(run.report, "Error 70 at pgm-ctr: 424");
  EXPECT_EQ(board.display(), kOldPair);
  EXPECT_GE(test::calls_of(Primitive::kRenameFile), 2);
}

// A whole run, its listing made by the real interpreter in a child process
// (which knows nothing of the plan). The interrupt comes while the logon
// screen's copy is synced: the run ends as a break before either rename.
TEST(InjectedFaults, BreakBetweenTheSyncsAndTheRenamesPublishesNothing) {
  const Board board;
  test::break_at_call(Primitive::kSyncFile, 2);
  testing::internal::CaptureStderr();  // the progress lines
  EXPECT_THROW(run_sequence("board.cfg"), RunBreak);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(test::calls_of(Primitive::kSyncFile), 2);
  EXPECT_GE(test::calls_of(Primitive::kRunInterpreter), 1);
  EXPECT_EQ(board.display(), kOldPair);
  close_all_files();
}

// A listing whose interpreter cannot be waited for says nothing of what it
// did: the run ends with the wait's error at the listing command (a general
// failure, 57 at 201) and the display directory keeps its screens.
TEST(InjectedFaults, FailingWaitForTheInterpreterIsARunError) {
  const Board board;
  test::fail_call(Primitive::kRunInterpreter, 1, DosCode::kGeneralFailure);
  const FramedRun run = run_framed([] { run_sequence("board.cfg"); });
  EXPECT_EQ(run.status, 57);
  EXPECT_EQ(run.report, "Error 57 at pgm-ctr: 201");
  EXPECT_EQ(board.display(), kOldPair);
}

// A file system that reports a failed write only at the close (a full disk,
// NFS): every close fails from the start. A read file's close is no matter;
// that of the filtered list, of a written screen or of a temporary copy is
// the error of its step, and nothing is published.
TEST(InjectedFaults, FailingCloseOfAWrittenFileIsARunError) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int location;
  };
  const Case cases[] = {
      {"the filtered list's close", [] { build_file_list("files"); },
       static_cast<int>(Location::kListingFilter)},
      {"the bulletin's close",
       [] {
         write_bytes("temp2.dat", "GAME.ZIP\r\n");
         StampLine stamp;
         write_bulletin(test::board("NEWFILES.BBS", "LOGON.BBS"), stamp);
       },
       static_cast<int>(Location::kBulletinWrite)},
      {"the temporary copy's close", publish_board, static_cast<int>(Location::kPublishBulletin)},
  };
  for (const Case& c : cases) {
    const Board board;
    test::fail_call(Primitive::kCloseHandle, 1, DosCode::kDiskFull, Calls::kThatAndLater);
    testing::internal::CaptureStderr();  // the writer's message
    EXPECT_EQ(error_and_location(c.run), std::make_pair(61, c.location)) << c.what;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(board.display(), kOldPair) << c.what;
    close_all_files();
  }
}

}  // namespace
}  // namespace filescreens
