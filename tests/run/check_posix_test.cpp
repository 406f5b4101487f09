// filescreens --check on what only POSIX hosts can set up for a test: a
// read-only file system, mounted for the test.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run/check_board.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::CheckBoard;
using test::ChildResult;
using test::config_text;

TEST(Check, DisplayDirectoryOnReadOnlyFileSystem) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only tmpfs needs root";
  const CheckBoard board(config_text("display", "files"));
  ASSERT_EQ(::mount("tmpfs", (board / "display").c_str(), "tmpfs", MS_RDONLY, "size=64k"), 0);
  const ChildResult result = board.check({"--check", "board.cfg"});
  ::umount2((board / "display").c_str(), MNT_DETACH);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find("line 1 display_dir: the bulletin cannot be published: \"display\" "
                            "may not be written; the run stops with \"Error 75 at pgm-ctr: 423\""),
            std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace filescreens
