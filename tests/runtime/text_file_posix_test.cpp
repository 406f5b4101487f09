// Text files whose data cannot be read: the handle of a failed open is
// closed, never left behind.
#include <gtest/gtest.h>

#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

// The descriptors this process holds (the listing's own among them).
std::size_t open_descriptors() {
  return test::list_names("/proc/self/fd").size();
}

// /proc/self/mem opens as a plain file whose first read fails (an I/O error):
// open_for_reading raises, and the handle it had opened is closed.
TEST(TextFilePosix, AnOpenWhoseFirstReadFailsLeavesNoHandle) {
  const std::size_t before = open_descriptors();
  EXPECT_NE(test::run_error_of([] { open_for_reading(1, "/proc/self/mem"); }), 0);
  EXPECT_EQ(next_free_file(), 1);
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace filescreens
