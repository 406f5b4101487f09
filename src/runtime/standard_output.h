// Standard output of the three programs, every write checked: a failed
// write is said in one line on standard error and ends the program with the
// one status that all three give for it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/error_numbers.h"

namespace filescreens {

// The exit status of a program whose output could not be written whole (a
// full disk, say): the disk-full number. filescreens-cmd gives it for a
// command's output too, and the tool reads it so.
constexpr int kOutputNotWritten = static_cast<int>(ErrorNumber::kDiskFull);

// Writes all of the bytes to standard output. On a failure it prints
// "PROGRAM: cannot write standard output: REASON" on standard error and
// returns false.
bool write_standard_output(const std::string& program, std::string_view bytes);

}  // namespace filescreens
