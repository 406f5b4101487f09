// filescreens: keeps a board's bulletin and logon screen up to date with the
// files of one directory. The command tail is the configuration file's path,
// or one of the options --help, --version and --check CONFIG.
#include <optional>
#include <string>
#include <vector>

#include "run/driver.h"
#include "runtime/os.h"
#include "runtime/run_frame.h"

int main(int argc, char** argv) {
  // Where the host keeps the command line whole, blanks reach the path as typed.
  const std::optional<std::string> raw = filescreens::os::raw_command_tail();
  const std::string tail = filescreens::command_tail(
      raw ? std::vector<std::string>{*raw} : std::vector<std::string>(argv + 1, argv + argc));
  int status = 0;
  const int frame_status =
      filescreens::run_in_frame([&] { status = filescreens::run_command_tail(tail); });
  return frame_status != 0 ? frame_status : status;
}
