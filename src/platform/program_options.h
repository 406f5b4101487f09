// The two options every program of the system answers when one of them is
// its whole command line: --help (its usage text) and --version. Any other
// command line keeps its old meaning, so a file named --help is ./--help.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace filescreens {

enum class InfoOption { kNone, kHelp, kVersion };

// kHelp or kVersion when the whole command line is exactly that option.
InfoOption info_option(const std::string& whole_command_line);

// The program's name, a blank and the version of the build, then "\n".
std::string version_line(const std::string& program);

// For a program outside a run: when its arguments are one of the options,
// prints its help text or its version line and gives the exit status (0, or
// kOutputNotWritten after write_standard_output's message); otherwise nothing.
std::optional<int> answer_info_option(const std::vector<std::string>& args,
                                      const std::string& program, const std::string& help);

}  // namespace filescreens
