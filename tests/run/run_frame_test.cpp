// The program as a sysop's batch job meets it: a child process without a
// controlling terminal, its console on standard error.
#include <new>

#include <gtest/gtest.h>

#include "runtime/locations.h"
#include "runtime/run_error.h"
#include "runtime/run_frame.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::kFilescreens;
using test::list_names;
using test::run_child;
using test::TempDir;
using test::write_bytes;

// One line short of the nine the reader needs: the file opens, and the run fails in the reading
// step (62 at 102), not in the opening (101).
const std::string kEightLines = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n";

// Names in args are relative to dir. The cases below all end before an interpreter is needed, so
// none is given through COMSPEC.
ChildResult run_in(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kFilescreens};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_child(argv, {dir.path, {{"COMSPEC", std::nullopt}}, ""});
}

TEST(RunFrame, ConsoleReportsAndExitStatus) {
  // 28 columns of "Reading Configuration File: " and these 52 make exactly 80.
  const std::string path52(52, 'p');
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // The exact text of standard error, except that {reason} stands for the system's own wording,
    // which differs between hosts.
    std::string console;
    int status;
  };
  // A run error's number is also the exit status; a missing name is no run error and exits with 2.
  // Two rows of the table guard the wrap: at 28 + 52 = 80 columns the full row wraps and the line
  // end adds an empty one, three line ends before the report instead of two; at 28 + 53 = 81 the
  // last q goes to the next row and no extra row appears.
  const Case cases[] = {
      {"no tail", {}, "MUST specify configration file name!\n", 2},
      {"only blanks", {"  ", " "}, "MUST specify configration file name!\n", 2},
      {"missing file",
       {"missing.cfg"},
       "Reading Configuration File: missing.cfg\n\nError 53 at pgm-ctr: 101\n"
       "filescreens: the configuration file \"missing.cfg\" does not exist\n",
       53},
      {"missing directory",
       {"no\\board.cfg"},
       "Reading Configuration File: no\\board.cfg\n\nError 76 at pgm-ctr: 101\n"
       "filescreens: a directory in the path of the configuration file \"no\\board.cfg\" does "
       "not exist\n",
       76},
      {"eight lines",
       {"eight.cfg"},
       "Reading Configuration File: eight.cfg\n\nError 62 at pgm-ctr: 102\n"
       "filescreens: the configuration file \"eight.cfg\" has fewer than nine lines\n",
       62},
      {"a directory",
       {"sub"},
       "Reading Configuration File: sub\n\nError 75 at pgm-ctr: 101\n"
       "filescreens: the configuration file \"sub\" cannot be read: {reason}\n",
       75},
      {"a wildcard",
       {"*.cfg"},
       "Reading Configuration File: *.cfg\n\nError 64 at pgm-ctr: 101\n"
       "filescreens: the configuration file \"*.cfg\" is not a file name: it holds * or ?, or is "
       "too long\n",
       64},
      {"words joined",
       {"  a", "b.cfg"},
       "Reading Configuration File: a b.cfg\n\nError 62 at pgm-ctr: 102\n"
       "filescreens: the configuration file \"a b.cfg\" has fewer than nine lines\n",
       62},
      {"an 80-character line leaves an empty row",
       {path52},
       "Reading Configuration File: " + path52 + "\n\n\nError 53 at pgm-ctr: 101\n" +
           "filescreens: the configuration file \"" + path52 + "\" does not exist\n",
       53},
      {"a line longer than the row wraps",
       {std::string(53, 'q')},
       "Reading Configuration File: " + std::string(52, 'q') + "\nq\n\nError 53 at pgm-ctr: 101\n" +
           "filescreens: the configuration file \"" + std::string(53, 'q') + "\" does not exist\n",
       53},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so nothing one run leaves can change the next.
    TempDir dir;
    write_bytes(dir / "eight.cfg", kEightLines);
    write_bytes(dir / "a b.cfg", kEightLines);
    test::make_directory(dir / "sub");
    // Taken after the files are set up, so the comparison at the end shows just what the run
    // itself added or removed.
    const auto before = list_names(dir.path);
    const ChildResult result = run_in(dir, c.args);
    EXPECT_TRUE(test::matches_with_reason(result.err, c.console)) << c.what << "\n" << result.err;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.exit_code, c.status) << c.what;
    // A run that fails this early must leave no work file behind.
    EXPECT_EQ(list_names(dir.path), before) << c.what;
  }
}

// Running out of memory is run error 7, with the location of the step.
TEST(RunFrame, OutOfMemoryIsRunErrorSeven) {
  // This test calls the frame inside the test process, since a child could not be made to run out
  // of memory at a chosen step. The capture has to start before the frame writes its report.
  testing::internal::CaptureStderr();
  // The exception carries no location, so the report takes the one set last: it must be set before
  // the throw for 204 and the sentence about temp2.dat to appear.
  const int status = run_in_frame([] {
    set_current_location(Location::kListingFilter);
    throw std::bad_alloc();
  });
  // Fetching the text also ends the capture, so it is done once. The report begins with a line end
  // even though nothing was printed before it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nError 7 at pgm-ctr: 204\nfilescreens: the listing \"temp.dat\" cannot be copied "
            "into the filtered list \"temp2.dat\": not enough memory\n");
  // The frame catches the exception and returns the error number as the status instead of letting
  // it escape.
  EXPECT_EQ(status, 7);
}

}  // namespace
}  // namespace filescreens
