#include "cmd/command_line.h"

#include "runtime/string_ops.h"

namespace filescreens::cmd {
namespace {

// Outside quotes ",", ";" and "=" end a word as blanks and tabs do, as in
// the DOS interpreters, so "a,b" is two names here too.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

bool is_refused(char c) {
  return c == '<' || c == '|' || c == '&';
}

// Collects the words of one line, sending each finished word either to the
// word list or, right after a ">", to the redirection waiting for its name.
struct Splitter {
  CommandLine line;
  Word word;
  bool in_word = false;
  bool awaiting_target = false;
  bool append = false;

  void finish_word() {
    if (!in_word) return;
    if (awaiting_target) {
      line.redirects.push_back({word.text, append});
      awaiting_target = false;
    } else {
      line.words.push_back(word);
    }
    word = Word{};
    in_word = false;
  }

  void start_redirect(bool appending) {
    finish_word();
    if (awaiting_target) fail("The syntax of the command is incorrect.");
    awaiting_target = true;
    append = appending;
  }
};

}  // namespace

void fail(const std::string& message) {
  throw CommandFailure{message};
}

CommandLine split_command(const std::string& text) {
  Splitter s;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      s.in_word = true;
    } else if (quoted) {
      s.word.text += c;
    } else if (is_separator(c)) {
      s.finish_word();
    } else if (is_refused(c)) {
      fail(std::string("The operator ") + c + " is not supported.");
    } else if (c == '>') {
      const bool appending = i + 1 < text.size() && text[i + 1] == '>';
      if (appending) ++i;
      s.start_redirect(appending);
    } else {
      if (!s.in_word) s.word.is_switch = c == '/';
      s.in_word = true;
      s.word.text += c;
    }
  }
  s.finish_word();
  if (s.awaiting_target) fail("The syntax of the command is incorrect.");
  return s.line;
}

std::vector<std::string> switch_letters(const Word& word) {
  std::vector<std::string> letters;
  std::string letter;
  for (const char c : word.text.substr(1) + "/") {
    if (c != '/') {
      letter += c;
    } else if (!letter.empty()) {
      letters.push_back(ascii_upper(letter));
      letter.clear();
    }
  }
  return letters;
}

}  // namespace filescreens::cmd
