// filescreens: keeps a board's bulletin and logon screen up to date with the
// files of one directory. The command tail is the configuration file's path.
#include <string>
#include <vector>

#include "run/driver.h"
#include "runtime/run_frame.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string tail = filescreens::command_tail(args);
  return filescreens::run_in_frame([&tail] { filescreens::run_sequence(tail); });
}
