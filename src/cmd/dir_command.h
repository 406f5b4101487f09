// DIR: lists a directory, a directory with a pattern, or one file, or several
// of these one after another. Names are shown in the DOS code page. /B gives
// bare names, one per line; /O puts the directories first, then the files,
// each group by upper-cased name.
#pragma once

#include <string>
#include <vector>

#include "cmd/command_line.h"
#include "cmd/output.h"

namespace filescreens::cmd {

// Puts the listing to the output and returns the exit status. Several paths
// are listed in the order given, each as if alone (so /O orders each
// listing apart); one that matches nothing is passed over. "File Not Found"
// (status 1, nothing put) when none matches anything.
int run_dir(const std::vector<Word>& args, Streams& streams);

// A host name as DOS shows it: valid UTF-8 becomes CP437 ("?" for characters
// the code page lacks), other bytes pass unchanged; control bytes become "?"
// so that a name can never break the one-name-per-line form.
std::string display_name(const std::string& host_name);

}  // namespace filescreens::cmd
