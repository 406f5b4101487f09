#include "cmd/command_line.h"

#include "platform/letter_case.h"

namespace filescreens::cmd {
namespace {

constexpr char kSyntaxError[] = "The syntax of the command is incorrect.";
constexpr char kBadName[] = "The filename, directory name, or volume label syntax is incorrect.";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Outside quotes ",", ";" and "=" end a word as blanks and tabs do, as in
// the DOS interpreters, so "a,b" is two names here too.
bool is_separator(char c) {
  return is_blank(c) || c == ',' || c == ';' || c == '=';
}

bool is_refused(char c) {
  return c == '<' || c == '|' || c == '&';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Collects the words of one line, sending each finished word either to the
// word list or, right after a ">", to the redirection waiting for its name.
struct Splitter {
  CommandLine line;
  Word word;
  bool in_word = false;
  bool awaiting_target = false;
  Redirect waiting;

  void finish_word() {
    if (!in_word) return;
    if (awaiting_target) {
      waiting.target = word.text;
      line.redirects.push_back(waiting);
      awaiting_target = false;
    } else {
      line.words.push_back(word);
    }
    word = Word{};
    in_word = false;
  }

  void start_redirect(const Redirect& redirect) {
    finish_word();
    if (awaiting_target) fail(kSyntaxError);
    if (redirect.to_output) {
      line.redirects.push_back(redirect);  // 2>&1 takes no name
    } else {
      waiting = redirect;
      awaiting_target = true;
    }
  }
};

// A redirection operator is ">" or a handle number right before one; the
// number counts only where a word may begin after a blank (or at the start
// of the line, or right after another operator), so "a2>x" is the word "a2"
// and its output goes to x.
bool opens_redirect(const std::string& text, std::size_t at, bool token_start) {
  return text[at] == '>' ||
         (token_start && is_digit(text[at]) && text.compare(at + 1, 1, ">") == 0);
}

// The redirection whose operator begins at text[at]; at is moved past it.
// "&1" right after "2>" makes it 2>&1, which takes no name.
Redirect read_redirect(const std::string& text, std::size_t& at) {
  Redirect redirect;
  if (text[at] != '>') {
    if (text[at] != '1' && text[at] != '2') {
      fail(std::string("The operator ") + text[at] + "> is not supported.");
    }
    redirect.stream = text[at] == '2' ? Stream::kMessages : Stream::kOutput;
    ++at;
  }
  ++at;  // the ">"
  if (text.compare(at, 1, ">") == 0) {
    redirect.append = true;
    ++at;
  } else if (redirect.stream == Stream::kMessages && text.compare(at, 2, "&1") == 0) {
    redirect.to_output = true;
    at += 2;
  }
  return redirect;
}

}  // namespace

void fail(const std::string& message) {
  throw CommandFailure{message};
}

// A NUL byte names nothing on the host, and the host would read a name only
// up to it: a line that holds one is refused whole, before any of its names
// (a redirection's target included) is looked at.
CommandLine split_command(const std::string& text) {
  if (text.find('\0') != std::string::npos) fail(kBadName);
  Splitter s;
  bool quoted = false;
  bool token_start = true;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (!quoted && opens_redirect(text, i, token_start)) {
      s.start_redirect(read_redirect(text, i));
      token_start = true;
      continue;
    }
    token_start = !quoted && is_blank(c);
    if (c == '"') {
      quoted = !quoted;
      s.in_word = true;
    } else if (quoted) {
      s.word.text += c;
    } else if (is_separator(c)) {
      s.finish_word();
    } else if (is_refused(c)) {
      fail(std::string("The operator ") + c + " is not supported.");
    } else {
      if (!s.in_word) s.word.is_switch = c == '/';
      s.in_word = true;
      s.word.text += c;
    }
    ++i;
  }
  s.finish_word();
  if (s.awaiting_target) fail(kSyntaxError);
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
