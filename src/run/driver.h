// The run sequence: from the command tail (the configuration file's path)
// through the configuration, the listing, the screens and the publishing, in
// one fixed order. Any failure ends it through a run error.
#pragma once

#include <string>
#include <vector>

namespace filescreens {

// The command line's arguments joined with single blanks, leading blanks
// (0x20 only) skipped; everything else, trailing blanks included, stays.
std::string command_tail(const std::vector<std::string>& args);

void run_sequence(const std::string& tail);

}  // namespace filescreens
