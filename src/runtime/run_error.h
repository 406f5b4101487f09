// The one error path of the system: a failing operation raises a RunError
// carrying the error number and the location of the step that was running.
// Only main catches it; it then shows the report and ends the run.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/error_numbers.h"
#include "runtime/locations.h"

namespace filescreens {

// What the failing operating-system call was about, for the line in words
// that follows the report. Both are empty where no call failed.
struct FailedCall {
  std::string name;    // the name the call was given, as the system writes it
  std::string reason;  // the system's own words for the failure
};

// The reason a check of the tool's own gives, in place of the system's, for
// a name that exists but is neither a directory nor a plain file.
constexpr char kNotAFileArea[] =
    "it is neither a directory nor a file (a FIFO, a socket or a device)";
// The same for a name that the host's command interpreter cannot read
// however it is quoted, for the prefix it begins with.
constexpr char kUnreadablePrefix[] = "it begins with a prefix that the interpreter cannot read";

struct RunError {
  std::int16_t number;
  std::int32_t location;
  FailedCall call;
};

// A break request met by the console: the run ends at once without a report.
struct RunBreak {};

// Marks the step that runs now; a run error raised from here on carries it.
void set_current_location(Location location);
Location current_location();

[[noreturn]] void raise_run_error(ErrorNumber number, const FailedCall& call = {});

// Raises the run error that a DOS-style error code maps to.
[[noreturn]] void raise_dos_error(DosCode code, const FailedCall& call = {});

}  // namespace filescreens
