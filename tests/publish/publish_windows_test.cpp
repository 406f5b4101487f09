// Publishing on Windows while a board node holds a screen open (a stand-in
// program that opens it without FILE_SHARE_DELETE): the rename waits, with one
// console line, for as long as the node may need; a node that holds on longer
// takes the new bulletin back with it.
#include <gtest/gtest.h>

#include "publish/publish.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::list_names;
using test::read_bytes;
using test::StagingDir;
using test::write_bytes;
using Names = std::vector<std::string>;

const std::string kWaitLine = "Waiting for another program to close display\\LOGON.BBS\n";

// The wait for a held file, shortened for one test.
struct ShortHeldFileWait {
  explicit ShortHeldFileWait(int milliseconds) { os::set_held_file_wait(milliseconds); }
  ~ShortHeldFileWait() { os::set_held_file_wait(saved); }
  int saved = os::held_file_wait();
};

// A board with an old pair in display/ and a new pair staged; the node holds
// the old logon screen open for the given time.
struct HeldBoard {
  explicit HeldBoard(int hold_milliseconds) {
    test::make_directory(staging / "display");
    write_bytes(staging / "display/NEWFILES.BBS", "old bulletin\r\n");
    write_bytes(staging / "display/LOGON.BBS", "old logon\r\n");
    write_bytes(staging / "NEWFILES.BBS", "new bulletin\r\n");
    write_bytes(staging / "LOGON.BBS", "new logon\r\n");
    node = test::start_child(
        {test::kHoldFileProgram, staging / "display/LOGON.BBS", std::to_string(hold_milliseconds)});
    held = test::wait_for_err(node, "held");
  }
  ~HeldBoard() { test::finish_child(node); }
  StagingDir staging;
  test::StartedChild node;
  bool held = false;
};

// A caller's download ends after a second and a half: the run waits for it
// and publishes the new pair.
TEST(PublishWindows, AHeldLogonScreenIsWaitedForAndThenReplaced) {
  const HeldBoard board(1500);
  ASSERT_TRUE(board.held);
  start_console();
  testing::internal::CaptureStderr();
  publish_screens("display", "NEWFILES.BBS", "LOGON.BBS");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kWaitLine);
  EXPECT_EQ(list_names(board.staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(read_bytes(board.staging / "display/NEWFILES.BBS"), "new bulletin\r\n");
  EXPECT_EQ(read_bytes(board.staging / "display/LOGON.BBS"), "new logon\r\n");
}

// The node holds on past the wait: the run fails at the logon screen, and the
// new bulletin, already in place, is taken back.
TEST(PublishWindows, ALogonScreenHeldPastTheWaitLeavesTheOldPair) {
  const ShortHeldFileWait wait(500);
  const HeldBoard board(2000);
  ASSERT_TRUE(board.held);
  start_console();
  testing::internal::CaptureStderr();
  const std::pair<int, int> failure =
      test::error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kWaitLine);
  // Windows refuses to rename over a file held so with access denied.
  EXPECT_EQ(failure, std::make_pair(75, static_cast<int>(Location::kPublishLogon)));
  EXPECT_EQ(list_names(board.staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(read_bytes(board.staging / "display/NEWFILES.BBS"), "old bulletin\r\n");
  EXPECT_EQ(read_bytes(board.staging / "display/LOGON.BBS"), "old logon\r\n");
}

}  // namespace
}  // namespace filescreens
