// The three programs write standard output through one checked writer: an
// answer to --help or --version that cannot be written is one line on
// standard error naming standard output and the reason, and status 61.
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
}

}  // namespace
}  // namespace filescreens
