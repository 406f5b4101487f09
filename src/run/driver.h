// The run sequence: from the command tail (the configuration file's path)
// through the configuration, the listing, the screens and the publishing, in
// one fixed order. Any failure ends it through a run error. The command tail
// may instead ask for the usage text, the version or a check.
#pragma once

#include <string>
#include <vector>

namespace filescreens {

// The exit status of a run without a configuration file: a usage error.
constexpr int kUsageError = 2;

// The command line's arguments joined with single blanks, leading blanks
// (0x20 only) skipped; everything else, trailing blanks included, stays.
std::string command_tail(const std::vector<std::string>& args);

// Does what the whole command tail asks: "--help", "--version",
// "--check CONFIG" (check_configuration), or a run of the configuration file
// it names. Returns the exit status of its normal end.
int run_command_tail(const std::string& tail);

// A run: 0 at its normal end, kUsageError when the tail is empty.
int run_sequence(const std::string& tail);

}  // namespace filescreens
