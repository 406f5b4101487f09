// DIR: lists a directory, a directory with a pattern, or one file. Names are
// shown in the DOS code page. /B gives bare names, one per line; /O puts the
// directories first, then the files, each group by upper-cased name.
#pragma once

#include <string>
#include <vector>

#include "cmd/command_line.h"
#include "cmd/output.h"

namespace filescreens::cmd {

// Puts the listing to out and returns the exit status; "File Not Found"
// (status 1, nothing put) when nothing matches.
int run_dir(const std::vector<Word>& args, Output& out);

// A host name as DOS shows it: valid UTF-8 becomes CP437 ("?" for characters
// the code page lacks), other bytes pass unchanged; control bytes become "?"
// so that a name can never break the one-name-per-line form.
std::string display_name(const std::string& host_name);

}  // namespace filescreens::cmd
