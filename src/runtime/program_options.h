// The two options every program of the system answers when one of them is
// its whole command line: --help (its usage text) and --version. Any other
// command line keeps its old meaning, so a file named --help is ./--help.
#pragma once

#include <string>

namespace filescreens {

enum class InfoOption { kNone, kHelp, kVersion };

// kHelp or kVersion when the whole command line is exactly that option.
InfoOption info_option(const std::string& whole_command_line);

// The program's name, a blank and the version of the build, then "\n".
std::string version_line(const std::string& program);

// Writes the text to standard output; a failing write is a run error.
void print_to_standard_output(const std::string& text);

}  // namespace filescreens
