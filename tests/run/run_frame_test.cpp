// The program as a sysop's batch job meets it: a child process without a
// controlling terminal (console on standard error), and once under a
// pseudo-terminal.
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <new>

#include <gtest/gtest.h>

#include "runtime/locations.h"
#include "runtime/run_error.h"
#include "runtime/run_frame.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::kFilescreens;
using test::list_names;
using test::run_child;
using test::TempDir;
using test::write_bytes;

const std::string kEightLines = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n";

ChildResult run_in(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kFilescreens};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_child(argv, {dir.path, {{"COMSPEC", std::nullopt}}, ""});
}

TEST(RunFrame, ConsoleReportsAndExitStatus) {
  const std::string path52(52, 'p');
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string console;
    int status;
  };
  const Case cases[] = {
      {"no tail", {}, "MUST specify configration file name!\n", 2},
      {"only blanks", {"  ", " "}, "MUST specify configration file name!\n", 2},
      {"missing file",
       {"missing.cfg"},
       "Reading Configuration File: missing.cfg\n\nError 53 at pgm-ctr: 101\n",
       53},
      {"missing directory",
       {"no\\board.cfg"},
       "Reading Configuration File: no\\board.cfg\n\nError 76 at pgm-ctr: 101\n",
       76},
      {"eight lines",
       {"eight.cfg"},
       "Reading Configuration File: eight.cfg\n\nError 62 at pgm-ctr: 102\n",
       62},
      {"a directory", {"sub"}, "Reading Configuration File: sub\n\nError 75 at pgm-ctr: 101\n", 75},
      {"a wildcard",
       {"*.cfg"},
       "Reading Configuration File: *.cfg\n\nError 64 at pgm-ctr: 101\n",
       64},
      {"trailing blank and words joined",
       {"  a", "b.cfg "},
       "Reading Configuration File: a b.cfg \n\nError 62 at pgm-ctr: 102\n",
       62},
      {"a tab and an escape are shown as glyphs",
       {"\tx\x1b.cfg"},
       "Reading Configuration File: \u25CBx\u2190.cfg\n\nError 53 at pgm-ctr: 101\n",
       53},
      {"an 80-character line leaves an empty row",
       {path52},
       "Reading Configuration File: " + path52 + "\n\n\nError 53 at pgm-ctr: 101\n",
       53},
      {"a line longer than the row wraps",
       {std::string(53, 'q')},
       "Reading Configuration File: " + std::string(52, 'q') + "\nq\n\nError 53 at pgm-ctr: 101\n",
       53},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_bytes(dir / "eight.cfg", kEightLines);
    write_bytes(dir / "a b.cfg ", kEightLines);
    ::mkdir((dir / "sub").c_str(), 0755);
    const auto before = list_names(dir.path);
    const ChildResult result = run_in(dir, c.args);
    EXPECT_EQ(result.err, c.console) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.exit_code, c.status) << c.what;
    EXPECT_EQ(list_names(dir.path), before) << c.what;
  }
}

// Reads everything the child writes to the terminal until it ends.
std::string read_terminal(int master) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(master, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  return text;
}

TEST(RunFrame, TerminalIsClearedAndRowsWrapAt80) {
  TempDir dir;
  const std::string path52(52, 'p');
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    termios mode{};
    ::tcgetattr(STDOUT_FILENO, &mode);
    mode.c_oflag &= ~OPOST;  // the bytes arrive exactly as written
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
    if (::chdir(dir.path.c_str()) != 0) ::_exit(126);
    ::execl(kFilescreens.c_str(), kFilescreens.c_str(), path52.c_str(), nullptr);
    ::_exit(127);
  }
  const std::string screen = read_terminal(master);
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(screen,
            "\x1b[0;37;40m\x1b[2J\x1b[H"
            "Reading Configuration File: " +
                path52 + "\r\n\r\n\r\nError 53 at pgm-ctr: 101\r\n\x1b[0m");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 53);
}

// Running out of memory is run error 7, with the location of the step.
TEST(RunFrame, OutOfMemoryIsRunErrorSeven) {
  testing::internal::CaptureStderr();
  const int status = run_in_frame([] {
    at(Location::kListingFilter);
    throw std::bad_alloc();
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nError 7 at pgm-ctr: 204\n");
  EXPECT_EQ(status, 7);
}

}  // namespace
}  // namespace filescreens
