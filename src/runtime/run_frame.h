// The frame of every run: the start (break handling, console), the run
// itself, and its one end: normal (status 0), a run error (its report and
// the line that says in words what failed, status = the error number;
// running out of memory is error 7) or a break (the process ends as by an
// interrupt, showing nothing). All files still open are closed on every path.
#pragma once

#include <functional>

namespace filescreens {

// Runs the run in the frame and returns the process exit status; a break
// does not return.
int run_in_frame(const std::function<void()>& run);

}  // namespace filescreens
