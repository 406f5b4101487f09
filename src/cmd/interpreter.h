// The command interpreter for POSIX hosts: a small DOS-style shell that runs
// the command lines this system sends it (DIR, IF EXIST, DEL, COPY). Output
// lines end with CR LF as on DOS; messages go to standard error.
#pragma once

#include <string>
#include <vector>

#include "cmd/command_line.h"
#include "cmd/output.h"

namespace filescreens::cmd {

// Runs one command line with its redirections; returns the exit status (0,
// kNothingListed after DIR's "File Not Found", 1 after a message of a failure
// on standard error, kOutputNotWritten when the output could not be written
// whole).
int run_line(const std::string& text);

// Runs the command that the words name, with the streams of its line.
int run_words(const std::vector<Word>& words, Streams& streams);

// The program: "/C command" runs the command; no argument reads commands
// from standard input until EXIT or its end.
int interpreter_main(const std::vector<std::string>& args);

}  // namespace filescreens::cmd
