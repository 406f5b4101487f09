// filescreens --check on what only POSIX hosts can set up for a test: a
// read-only file system, mounted for the test; a pipe as the file area, and
// one on a disk that fstab expects but that is not mounted.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "run/check_board.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::CheckBoard;
using test::ChildResult;
using test::config_text;

// Whether the check's output holds the line; the output is shown when not.
testing::AssertionResult flags(const ChildResult& result, const std::string& line) {
  if (result.out.find(line) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "not flagged: " << line << "\n" << result.out;
}

TEST(Check, DisplayDirectoryOnReadOnlyFileSystem) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only tmpfs needs root";
  const CheckBoard board(config_text("display", "files"));
  ASSERT_EQ(::mount("tmpfs", (board / "display").c_str(), "tmpfs", MS_RDONLY, "size=64k"), 0);
  const ChildResult result = board.check({"--check", "board.cfg"});
  ::umount2((board / "display").c_str(), MNT_DETACH);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(flags(result,
                    "line 1 display_dir: the bulletin cannot be published: \"display\" "
                    "may not be written; the run stops with \"Error 75 at pgm-ctr: 423\""));
}

// What the run refuses to replace before it writes anything is flagged too:
// an immutable old screen, and a directory under a screen's name.
TEST(Check, AnOldScreenThatTheRunMayNotReplace) {
  const CheckBoard board(config_text("display", "files"));
  const test::SmallDisk disk(board / "display", 1 << 20);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.failure;
  test::make_directory(board / "display/NEWFILES.BBS");
  test::write_bytes(board / "display/LOGON.BBS", "old logon");
  ChildResult result = board.check({"--check", "board.cfg"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(flags(result,
                    "line 2 bulletin_file: the bulletin cannot be published: "
                    "\"display\\NEWFILES.BBS\" may not be written; the run stops with "
                    "\"Error 75 at pgm-ctr: 423\""));
  if (!test::kLinuxCalls) GTEST_SKIP() << test::kWithoutLinuxCalls << "Linux's attributes";
  const test::ScopedAttribute immutable(board / "display/LOGON.BBS", test::Attribute::kImmutable);
  if (!immutable.set) GTEST_SKIP() << "cannot set the attribute: " << immutable.failure;
  result = board.check({"--check", "board.cfg"});
  EXPECT_TRUE(flags(result,
                    "line 3 logon_file: the logon screen cannot be published: "
                    "\"display\\LOGON.BBS\" may not be written; the run stops with "
                    "\"Error 75 at pgm-ctr: 424\""));
}

// A private fstab stands in for the host's.
TEST(Check, ListedDirThatIsNoFileAreaOrWhoseDiskIsNotMounted) {
  const CheckBoard board(config_text("display", "files"));
  const test::ScopedEnv fstab("FILESCREENS_TEST_FSTAB", board / "fstab");
  const std::string area = std::filesystem::canonical(board / "files").string();
  ChildResult result;
  if (test::kLinuxCalls) {
    test::write_bytes(board / "fstab", "/dev/sdz1 " + area + " ext4 defaults 0 2\n");
    result = board.check({"--check", "board.cfg"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(flags(result,
                      "line 4 listed_dir: the listed directory \"files\" (line 4 of "
                      "board.cfg) is where this host mounts a disk, and no disk is mounted "
                      "there; the run stops with \"Error 71 at pgm-ctr: 207\""));
    {
      const test::SmallDisk disk(area, 1 << 20);
      if (disk.mounted) {
        result = board.check({"--check", "board.cfg"});
        EXPECT_EQ(result.exit_code, 0) << result.out;
      }
    }
  }
  std::filesystem::remove_all(board / "files");
  ::mkfifo((board / "files").c_str(), 0644);
  result = board.check({"--check", "board.cfg"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(flags(result,
                    "line 4 listed_dir: [files] is neither a directory nor a file (a FIFO, "
                    "a socket or a device): the run stops with \"Error 76 at pgm-ctr: 200\""));
  if (!test::kLinuxCalls) {
    GTEST_SKIP() << "a disk not mounted: " << test::kWithoutLinuxCalls << "what is mounted";
  }
}

}  // namespace
}  // namespace filescreens
