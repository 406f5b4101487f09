// The syntax of the interpreter's command lines: words separated by blanks,
// tabs, ",", ";" or "=", double quotes that group, and the redirections
// "> name", ">> name" (also written "1>", "1>>"), "2> name", "2>> name" and
// "2>&1". Nothing is expanded; "<", "|", "&" and any other handle number
// outside quotes are refused.
#pragma once

#include <string>
#include <vector>

namespace filescreens::cmd {

// A failure of the interpreter: its message goes to the command's messages
// (standard error unless redirected) and the command ends with exit status 1.
struct CommandFailure {
  std::string message;
};

[[noreturn]] void fail(const std::string& message);

struct Word {
  std::string text;        // quotes removed
  bool is_switch = false;  // began with an unquoted "/"
};

// The stream a redirection takes: the output (handle 1) or the messages (handle 2).
enum class Stream { kOutput, kMessages };

struct Redirect {
  std::string target;   // "" for 2>&1
  bool append = false;  // ">>"
  Stream stream = Stream::kOutput;
  bool to_output = false;  // "2>&1": the messages go where the output goes at that point
};

struct CommandLine {
  std::vector<Word> words;
  std::vector<Redirect> redirects;  // in the order written; they take effect in that order
};

// Splits a command line; a refused operator, a redirection without a name or
// a NUL byte anywhere in the line fails.
CommandLine split_command(const std::string& text);

// The letters of a switch word ("/B/o" gives "B" and "O"), upper-cased.
std::vector<std::string> switch_letters(const Word& word);

}  // namespace filescreens::cmd
