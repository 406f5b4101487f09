// The three programs write standard output through one checked writer: an
// answer to --help or --version, or the report of --check, that cannot be
// written is one line on standard error naming standard output and the
// reason, and status 61.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

TEST(StandardOutput, AnAnswerThatCannotBeWrittenIsSaidAndFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  test::TempDir dir;
  ASSERT_EQ(::mknod((dir / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
  const std::pair<std::string, std::string> programs[] = {
      {test::kFilescreens, "filescreens"},
      {test::kInterpreter, "filescreens-cmd"},
      {test::kViewer, "filescreens-view"},
  };
  const std::pair<std::string, std::string> outputs[] = {
      {dir / "full", "No space left on device"},
      {"", "Bad file descriptor"},
  };
  for (const auto& [program, name] : programs) {
    for (const char* option : {"--help", "--version"}) {
      for (const auto& [output, reason] : outputs) {
        const test::ChildResult result = test::run_with_output({program, option}, output);
        if (program == test::kFilescreens && output.empty()) {
          // The tool opens the null device on a closed standard descriptor
          // before anything else, so its answer goes there.
          EXPECT_EQ(result.exit_code, 0) << option;
          EXPECT_EQ(result.err, "") << option;
          continue;
        }
        EXPECT_EQ(result.exit_code, 61) << name << " " << option << " " << reason;
        EXPECT_EQ(result.err, name + ": cannot write standard output: " + reason + "\n") << option;
      }
    }
  }
  test::write_bytes(dir / "board.cfg",
                    "display\r\nA.BBS\r\nB.BBS\r\nfiles\r\nT\r\n1\r\nB\r\nE\r\nF\r\n");
  const test::ChildResult result =
      test::run_with_output({test::kFilescreens, "--check", dir / "board.cfg"}, dir / "full");
  EXPECT_EQ(result.exit_code, 61) << result.err;
  EXPECT_EQ(result.err, "filescreens: cannot write standard output: No space left on device\n");
}

}  // namespace
}  // namespace filescreens
