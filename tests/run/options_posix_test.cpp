// The options of the POSIX hosts' own programs: filescreens-cmd, and the
// tool on a terminal.
#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::kFilescreens;
using test::kInterpreter;
using test::run_child;

// The version that project() of CMakeLists.txt sets.
const std::string kVersion = FILESCREENS_PROJECT_VERSION;

TEST(Options, TheInterpreterHasTheOptionsToo) {
  const ChildResult shown = run_child({kInterpreter, "--version"});
  EXPECT_EQ(shown.out, "filescreens-cmd " + kVersion + "\n");
  EXPECT_EQ(shown.exit_code, 0);

  const ChildResult help = run_child({kInterpreter, "--help"});
  EXPECT_EQ(help.out.rfind("usage: filescreens-cmd /C COMMAND\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.exit_code, 0);

  // Anything more than the option is the usage error it was.
  const ChildResult more = run_child({kInterpreter, "--help", "x"});
  EXPECT_EQ(more.exit_code, 1);
  EXPECT_EQ(more.out, "");
  EXPECT_EQ(more.err, "Usage: filescreens-cmd /C command\n");
}

// On a terminal the run clears the screen first; the options leave it be,
// and so does a quiet run, whose report comes without an empty row.
TEST(Options, TerminalIsNotCleared) {
  const ChildResult result = test::run_on_terminal({kFilescreens, "--version"});
  EXPECT_EQ(result.out, "filescreens " + kVersion + "\n");
  EXPECT_EQ(result.exit_code, 0);

  test::TempDir dir;
  const ChildResult quiet = test::run_on_terminal({kFilescreens, "-q", "missing.cfg"}, dir.path);
  EXPECT_EQ(quiet.out,
            "Error 53 at pgm-ctr: 101\r\nfilescreens: the configuration file \"missing.cfg\" "
            "does not exist\r\n");
  EXPECT_EQ(quiet.exit_code, 53);
}

}  // namespace
}  // namespace filescreens
