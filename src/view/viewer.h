// The viewer program: shows display files as a caller sees them, on the
// terminal, as text, or as an HTML page.
#pragma once

#include <string>
#include <vector>

namespace filescreens::view {

// The program's options and files, as given to it.
//   filescreens-view [OPTION]... FILE...           the files as text
//   filescreens-view [OPTION]... --html OUT FILE   one file as an HTML page
// Returns the exit status: 0; 1 after a file could not be read or when the
// output is one of the inputs; 2 after a usage error; 61 when the output
// could not be written; 130 when the user stopped at a pause. Each failure
// is one line on standard error.
int viewer_main(const std::vector<std::string>& args);

}  // namespace filescreens::view
