/*
 * Matches a sole argument against the two options, builds the text to print, and turns the result
 * of the write into an exit status.
 */
#include "platform/program_options.h"

#include "platform/standard_output.h"
#include "platform/version.h"

namespace filescreens {

InfoOption info_option(const std::string& whole_command_line) {
  if (whole_command_line == "--help") return InfoOption::kHelp;
  if (whole_command_line == "--version") return InfoOption::kVersion;
  return InfoOption::kNone;
}

std::string version_line(const std::string& program) {
  return program + " " + kVersion + "\n";
}

std::optional<int> answer_info_option(const std::vector<std::string>& args,
                                      const std::string& program, const std::string& help) {
  std::string text;
  // Any count other than one becomes an empty string, so "--help x" matches neither option and
  // yields nullopt with nothing printed.
  switch (info_option(args.size() == 1 ? args[0] : "")) {
    case InfoOption::kHelp:
      text = help;
      break;
    case InfoOption::kVersion:
      text = version_line(program);
      break;
    case InfoOption::kNone:
      return std::nullopt;
  }
  return write_standard_output(program, text) ? 0 : kOutputNotWritten;
}

}  // namespace filescreens
