// A break that a signal requests, as a terminal's Ctrl+C does, ends the run
// at the next console line.
#include <csignal>

#include <gtest/gtest.h>

#include "runtime/console.h"
#include "runtime/os.h"

namespace filescreens {
namespace {

TEST(Console, PendingBreakEndsTheRunAtTheNextLine) {
  os::install_break_handler();
  std::raise(SIGINT);
  EXPECT_TRUE(os::break_requested());
  EXPECT_THROW(console_print("Writing New Bulletin"), RunBreak);
  EXPECT_FALSE(os::break_requested());
  EXPECT_NO_THROW(console_print(""));
}

}  // namespace
}  // namespace filescreens
