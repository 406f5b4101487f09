// The viewer program: shows display files as a caller sees them, on the
// terminal or as an HTML page.
#pragma once

#include <string>
#include <vector>

namespace filescreens::view {

// The program's options and files, as given to it.
//   filescreens-view [--no-pause] FILE...   the files on standard output
//   filescreens-view --html OUT.html FILE   one file as an HTML page
// Returns the exit status: 0, 1 after a file could not be read or written
// (one line on standard error), 2 after a usage error.
int viewer_main(const std::vector<std::string>& args);

}  // namespace filescreens::view
