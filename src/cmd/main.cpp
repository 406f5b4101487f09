// filescreens-cmd: the DOS-style command interpreter that the system runs
// through COMSPEC, as argv {COMSPEC, "/C", command}. "--help" or "--version"
// as the only argument prints the usage text or the version.
#include <optional>
#include <string>
#include <vector>

#include "cmd/interpreter.h"
#include "platform/program_options.h"

namespace {

constexpr char kHelp[] =
    "usage: filescreens-cmd /C COMMAND\n"
    "       filescreens-cmd\n"
    "       filescreens-cmd --help | --version\n"
    "\n"
    "The DOS-style command interpreter that filescreens runs through COMSPEC.\n"
    "/C runs one command line (DIR, IF EXIST, DEL, COPY, with >, >>, 2> and\n"
    "2>&1 redirection); without arguments it reads command lines from standard input\n"
    "until EXIT or its end. Output lines end with CR LF; messages go to standard\n"
    "error. Exit status: 0; 53 when DIR found nothing to list; 1 after a message\n"
    "of a failure; 61 when the output could not be written whole.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status =
          filescreens::answer_info_option(args, "filescreens-cmd", kHelp)) {
    return *status;
  }
  return filescreens::cmd::interpreter_main(args);
}
