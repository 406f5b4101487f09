// Running commands through the command interpreter named by COMSPEC (or, on
// a host where the tool brings its own, the one installed with it), and
// probing and deleting files by DOS pattern.
#pragma once

#include <string>

#include "platform/dos_pattern.h"
#include "platform/exit_statuses.h"
#include "platform/standard_output.h"
#include "runtime/error_numbers.h"
#include "runtime/run_error.h"

namespace filescreens {

// Runs "/C " + command through the interpreter of COMSPEC and waits for it;
// returns its exit status. A COMSPEC that is unset or empty stands for the
// filescreens-cmd installed with the tool (POSIX); run error 5 when there is
// none. An interpreter that cannot start, or whose end cannot be waited for,
// raises its mapped number. An interrupt while it ran (or that ended it) ends
// the run (RunBreak); an interpreter killed otherwise (a signal) is run error
// 57. On a quiet console its messages are thrown away.
int run_command(const std::string& command);

// The bare name of the first entry matching the pattern ("" when none, or
// when the directory cannot be searched; a NUL in the directory part is 64).
// Only the entries that attributes admits are taken.
std::string first_match(const std::string& pattern, const AttributeSet& attributes);

// Deletes every normal file matching the pattern: 5 for an empty pattern,
// 53 when nothing matches, 76 for a missing directory, 75 for a read-only file.
void delete_matching(const std::string& pattern);

// Why a value cannot stand in a command as one literal name: a double quote,
// which no quoting keeps; a NUL, which would cut the command short; or what
// the host's interpreter cannot read as that name however it is quoted
// (os::interpreter_refusal: on Windows a "%", a \\?\ or \\.\ prefix).
enum class Unquotable { kNone, kDoubleQuote, kNulByte, kExpanded, kPrefix };
Unquotable why_unquotable(const std::string& value);

// The failed call that literal_name's run error carries for why, so that the
// line in words can tell a prefix from a character.
FailedCall unquotable_call(Unquotable why);

// A configuration value as it must stand in a command so that it is read as
// one literal name, written as the host's interpreter reads names
// (os::interpreter_name). Run error 64 when why_unquotable finds a reason.
std::string literal_name(const std::string& value);

}  // namespace filescreens
