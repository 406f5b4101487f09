// filescreens: keeps a board's bulletin and logon screen up to date with the
// files of one directory. The command tail is the configuration file's path,
// or one of the options --help, --version and --check CONFIG.
#include <string>
#include <vector>

#include "run/driver.h"
#include "runtime/run_frame.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string tail = filescreens::command_tail(args);
  int status = 0;
  const int frame_status =
      filescreens::run_in_frame([&] { status = filescreens::run_command_tail(tail); });
  return frame_status != 0 ? frame_status : status;
}
