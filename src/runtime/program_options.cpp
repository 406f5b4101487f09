/*
 * Compares the command line as one string, so "--help x" matches neither option and gives kNone;
 * texts meant for the user go out through the os layer as raw bytes.
 */
#include "runtime/program_options.h"

#include "runtime/os.h"
#include "runtime/version.h"

namespace filescreens {

InfoOption info_option(const std::string& whole_command_line) {
  if (whole_command_line == "--help") return InfoOption::kHelp;
  if (whole_command_line == "--version") return InfoOption::kVersion;
  return InfoOption::kNone;
}

std::string version_line(const std::string& program) {
  return program + " " + kVersion + "\n";
}

void print_to_standard_output(const std::string& text) {
  os::write_file(os::standard_output(), text.data(), text.size());
}

}  // namespace filescreens
