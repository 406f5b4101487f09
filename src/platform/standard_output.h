// Standard output of the three programs, every write checked: a failed
// write is said in one line on standard error and ends the program with the
// one status that all three give for it.
#pragma once

#include <string>
#include <string_view>

#include "platform/exit_statuses.h"

namespace filescreens {

// Writes all of the bytes to standard output. On a failure it prints
// "PROGRAM: cannot write standard output: REASON" on standard error and
// returns false.
bool write_standard_output(const std::string& program, std::string_view bytes);

}  // namespace filescreens
