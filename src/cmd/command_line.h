// The syntax of the interpreter's command lines: words separated by blanks,
// tabs, ",", ";" or "=", double quotes that group, "> name" and ">> name"
// redirecting standard output. Nothing is expanded; "<", "|" and "&" outside
// quotes are refused.
#pragma once

#include <string>
#include <vector>

namespace filescreens::cmd {

// A failure of the interpreter: its message goes to standard error and the
// command ends with exit status 1.
struct CommandFailure {
  std::string message;
};

[[noreturn]] void fail(const std::string& message);

struct Word {
  std::string text;        // quotes removed
  bool is_switch = false;  // began with an unquoted "/"
};

struct Redirect {
  std::string target;
  bool append = false;  // ">>"
};

struct CommandLine {
  std::vector<Word> words;
  std::vector<Redirect> redirects;  // in the order written; the last one gets the output
};

// Splits a command line; a refused operator or a ">" without a name fails.
CommandLine split_command(const std::string& text);

// The letters of a switch word ("/B/o" gives "B" and "O"), upper-cased.
std::vector<std::string> switch_letters(const Word& word);

}  // namespace filescreens::cmd
