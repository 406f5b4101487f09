// Publishing on a POSIX host when the display disk fills up (a small tmpfs)
// and when SIGINT set a break request before publishing starts.
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "publish/publish.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::list_names;
using test::read_bytes;
using test::StagingDir;
using test::write_bytes;
using Names = std::vector<std::string>;

// The run error an operation raises, with its location (0, 0 for none).
std::pair<int, int> error_and_location(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return {error.number, error.location};
  }
  return {0, 0};
}

// A tmpfs of a few pages mounted on a fresh directory, unmounted at the end;
// mounted stays false where the test may not mount.
struct SmallDisk {
  SmallDisk(const std::string& dir, const char* size) : dir(dir) {
    ::mkdir(dir.c_str(), 0755);
    const std::string options = std::string("size=") + size;
    if (::geteuid() != 0) return;
    mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted) failure = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
  }
  std::string dir;
  bool mounted = false;
  std::string failure = "not running as root";
};

// The bulletin fits on the display disk, the logon screen does not: the new
// bulletin must not go up beside the old logon screen.
TEST(Publish, DiskFullAtTheLogonScreenPublishesNeither) {
  const StagingDir staging;
  const SmallDisk disk(staging / "display", "64k");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.failure;
  write_bytes(staging / "display/NEWFILES.BBS", "old bulletin\r\n");
  write_bytes(staging / "display/LOGON.BBS", "old logon\r\n");
  write_bytes(staging / "NEWFILES.BBS", std::string(8 * 1024, 'b'));
  write_bytes(staging / "LOGON.BBS", std::string(256 * 1024, 'l'));
  EXPECT_EQ(error_and_location([] { finish_run(false, "display", "NEWFILES.BBS", "LOGON.BBS"); }),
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
  EXPECT_THROW(finish_run(false, "display", "NEWFILES.BBS", "NONE"), RunBreak);
  EXPECT_FALSE(os::break_requested());
  EXPECT_EQ(list_names(staging / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "old bulletin");
  EXPECT_FALSE(test::file_exists(staging / "temp2.dat"));
}

}  // namespace
}  // namespace filescreens
