// A stand-in for the command interpreter in tests: it runs its command
// through the interpreter in FILESCREENS_REAL_COMSPEC and ends with that
// one's exit status, and after a listing (a DIR command):
//   FILESCREENS_UPLOAD  a file made the first time (when it is missing): a
//                       first upload that lands just after the listing;
//   FILESCREENS_CALLS   a file that gets one line per listing.
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/os.h"

namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The command as the interpreter was given it: "/C" and the rest, joined
// (on Windows the host keeps the command tail whole).
std::string command_of(int argc, char** argv) {
  if (const auto tail = filescreens::os::raw_command_tail()) {
    const std::size_t c = tail->find("/C ");
    return c == std::string::npos ? "" : tail->substr(c + 3);
  }
  std::string command;
  for (int i = 2; i < argc; ++i) command += (i > 2 ? " " : "") + std::string(argv[i]);
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = command_of(argc, argv);
  const filescreens::os::InterpreterEnd end =
      filescreens::os::run_interpreter(variable("FILESCREENS_REAL_COMSPEC"), command);
  if (command.rfind("DIR ", 0) == 0) {
    if (const char* calls = variable("FILESCREENS_CALLS")) {
      std::ofstream(calls, std::ios::app | std::ios::binary) << "listed\n";
    }
    const char* upload = variable("FILESCREENS_UPLOAD");
    if (upload != nullptr && !std::ifstream(upload)) std::ofstream(upload) << "data";
  }
  return end.status;
}
