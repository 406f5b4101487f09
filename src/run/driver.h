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

// What a command tail asks for. A later one in this order wins over an
// earlier one: "-q --check x --help" asks for the usage text.
enum class Request { kRun, kCheck, kVersion, kHelp, kUnknownOption };

struct CommandTail {
  Request request = Request::kRun;
  bool quiet = false;          // -q or --quiet
  std::string path;            // the configuration file's path, "" when none
  std::string unknown_option;  // for kUnknownOption: the word as given
};

// A tail that begins with "-" begins with options, each one word ended by a
// blank (0x20), tabs at its end left out; the first word that does not begin
// with "-" begins the path, which is the rest of the tail, blanks included.
// So a file whose name begins with "-" is given as ./-name. After the last
// option, blanks and tabs alone are no path ("-q \t" asks for a run without
// one).
CommandTail parse_command_tail(const std::string& tail);

// Does what the command tail asks: the usage text, the version, a check
// (check_configuration) or a run of the configuration file it names, quiet
// or not. Returns the exit status of its normal end (kUsageError for an
// unknown option).
int run_command_tail(const std::string& tail);

// A run: 0 at its normal end, kUsageError when the tail is empty.
int run_sequence(const std::string& tail);

}  // namespace filescreens
