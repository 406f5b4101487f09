// Publishing on a POSIX host when the display disk fills up (a small tmpfs)
// and when SIGINT set a break request before publishing starts.
#include <csignal>

#include <gtest/gtest.h>

#include "publish/publish.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "support/run_error_test_util.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::error_and_location;
using test::list_names;
using test::read_bytes;
using test::StagingDir;
using test::write_bytes;
using Names = std::vector<std::string>;

// The bulletin fits on the display disk, the logon screen does not: the new
// bulletin must not go up beside the old logon screen.
TEST(Publish, DiskFullAtTheLogonScreenPublishesNeither) {
  const StagingDir staging;
  const test::SmallDisk disk(staging / "display", 64 * 1024);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.failure;
  write_bytes(staging / "display/NEWFILES.BBS", "old bulletin\r\n");
  write_bytes(staging / "display/LOGON.BBS", "old logon\r\n");
  write_bytes(staging / "NEWFILES.BBS", std::string(8 * 1024, 'b'));
  write_bytes(staging / "LOGON.BBS", std::string(256 * 1024, 'l'));
  EXPECT_EQ(error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); }),
            std::make_pair(61, static_cast<int>(Location::kPublishLogon)));
  EXPECT_EQ(list_names(staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "old bulletin\r\n");
  EXPECT_EQ(read_bytes(staging / "display/LOGON.BBS"), "old logon\r\n");
}

// A break that is pending when publishing starts changes nothing in the
// display directory; the work files are gone as on any end of the run.
TEST(Publish, PendingBreakPublishesNothing) {
  const StagingDir staging;
  test::make_directory(staging / "display");
  write_bytes(staging / "display/NEWFILES.BBS", "old bulletin");
  write_bytes(staging / "NEWFILES.BBS", "new bulletin");
  write_bytes(staging / "temp2.dat", "A\r\n");
  os::install_break_handler();
  std::raise(SIGINT);
  remove_work_files();
  EXPECT_THROW(publish_screens("display", "NEWFILES.BBS", "NONE"), RunBreak);
  EXPECT_FALSE(os::break_requested());
  EXPECT_EQ(list_names(staging / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "old bulletin");
  EXPECT_FALSE(test::file_exists(staging / "temp2.dat"));
}

}  // namespace
}  // namespace filescreens
