// A break request that SIGINT set before a writer starts: the writer ends
// the run at its message, before it changes anything but its own screen.
#include <signal.h>

#include <functional>

#include <gtest/gtest.h>

#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"
#include "screens/screen_writers.h"
#include "screens/screen_writers_board.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::board;
using test::read_bytes;
using test::StagingDir;
using test::write_bytes;

TEST(ScreenWriters, PendingBreakEndsTheRunAtTheMessage) {
  const StagingDir staging;
  write_bytes(staging / "temp2.dat", "A\r\n");
  write_bytes(staging / "NEWFILES.BBS", "old bulletin");
  write_bytes(staging / "LOGON.BBS", "old logon");
  os::install_break_handler();
  const Config config = board("NEWFILES.BBS", "LOGON.BBS");
  StampLine stamp;
  const std::function<void()> writers[] = {[&] { write_bulletin(config, stamp); },
                                           [&] { write_logon_screen(config, stamp); }};
  for (const auto& write : writers) {
    ::raise(SIGINT);
    ASSERT_TRUE(os::break_requested());
    EXPECT_THROW(write(), RunBreak);
    EXPECT_FALSE(os::break_requested());
    close_all_files();
  }
  EXPECT_EQ(read_bytes(staging / "NEWFILES.BBS"), "");
  EXPECT_EQ(read_bytes(staging / "LOGON.BBS"), "old logon");
  EXPECT_EQ(read_bytes(staging / "temp2.dat"), "A\r\n");
  EXPECT_TRUE(stamp.empty());
}

}  // namespace
}  // namespace filescreens
