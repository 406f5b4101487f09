// A stand-in for the command interpreter in tests, the same program on every
// platform and steered by the environment, each step left out when its
// variable is missing:
//   FILESCREENS_FAKE_RECORD  a file that gets the call as this program saw it:
//                            on POSIX hosts the count of its arguments and the
//                            arguments, each on a line of its own; on Windows
//                            its command tail byte for byte (the command line
//                            after its own name, as cmd.exe reads it);
//   FILESCREENS_FAKE_FROM    a file whose bytes are copied, unchanged, into
//   FILESCREENS_FAKE_TO      this one (made or emptied), such as temp.dat in
//                            the current directory;
//   FILESCREENS_FAKE_STATUS  the exit status, in decimal (0 without it);
//   FILESCREENS_FAKE_SIGNAL  a signal number, in decimal, that then ends this
//                            program instead (POSIX hosts: as a kill would).
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "runtime/os.h"

namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string call_seen(int argc, char** argv) {
  if (const std::optional<std::string> tail = filescreens::os::raw_command_tail()) return *tail;
  std::string call = std::to_string(argc - 1) + "\n";
  for (int i = 1; i < argc; ++i) call += std::string(argv[i]) + "\n";
  return call;
}

void write_file(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = variable("FILESCREENS_FAKE_RECORD")) {
    write_file(record, call_seen(argc, argv));
  }
  const char* from = variable("FILESCREENS_FAKE_FROM");
  const char* to = variable("FILESCREENS_FAKE_TO");
  if (from != nullptr && to != nullptr) {
    std::ifstream in(from, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    write_file(to, bytes.str());
  }
  if (const char* signal = variable("FILESCREENS_FAKE_SIGNAL")) std::raise(std::atoi(signal));
  const char* status = variable("FILESCREENS_FAKE_STATUS");
  return status == nullptr ? 0 : std::atoi(status);
}
