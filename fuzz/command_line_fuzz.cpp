// Fuzz target: the interpreter's word splitter, quoting and redirection
// parser. A line is either refused with a message, or split into words and
// redirections (of handle 1 or 2, or 2>&1) that, written back with every name
// quoted, split the same; a line of plain words separated by blanks splits at
// its blanks; and a redirection added before or after a line changes nothing
// else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cmd/command_line.h"
#include "fuzz_support.h"
#include "runtime/string_ops.h"

namespace filescreens::cmd {
namespace {

bool same(const CommandLine& a, const CommandLine& b) {
  if (a.words.size() != b.words.size() || a.redirects.size() != b.redirects.size()) return false;
  for (std::size_t i = 0; i < a.words.size(); ++i) {
    if (a.words[i].text != b.words[i].text || a.words[i].is_switch != b.words[i].is_switch) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.redirects.size(); ++i) {
    const Redirect& x = a.redirects[i];
    const Redirect& y = b.redirects[i];
    if (x.target != y.target || x.append != y.append || x.stream != y.stream ||
        x.to_output != y.to_output) {
      return false;
    }
  }
  return true;
}

// The line written back: each word and target in quotes (a switch keeps its
// leading "/" outside them), words first, then the redirections in order,
// those of the messages with their handle number.
std::string written_back(const CommandLine& line) {
  std::string text;
  for (const Word& word : line.words) {
    text += word.is_switch ? "/\"" + word.text.substr(1) + "\" " : "\"" + word.text + "\" ";
  }
  for (const Redirect& redirect : line.redirects) {
    if (redirect.to_output) {
      text += "2>&1 ";
      continue;
    }
    if (redirect.stream == Stream::kMessages) text += "2";
    text += (redirect.append ? ">>\"" : ">\"") + redirect.target + "\" ";
  }
  return text;
}

// A line without quotes, operators, switches or other separators than blanks
// is its blank-separated runs, each a plain word.
void check_plain(const std::string& text, const CommandLine& line) {
  if (text.find_first_of("\"<>|&/,;=") != std::string::npos) return;
  std::vector<std::string> runs;
  std::string run;
  for (const char c : text + " ") {
    if (c != ' ' && c != '\t') {
      run += c;
    } else if (!run.empty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  fuzz::check(line.redirects.empty() && line.words.size() == runs.size(),
              "a plain line is its blank-separated runs");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    fuzz::check(line.words[i].text == runs[i] && !line.words[i].is_switch,
                "a plain line is its blank-separated runs");
  }
}

void check_split(const CommandLine& line) {
  for (const Word& word : line.words) {
    fuzz::check(word.text.find('"') == std::string::npos, "quotes are removed");
    fuzz::check(!word.is_switch || (!word.text.empty() && word.text[0] == '/'),
                "a switch begins with /");
    if (!word.is_switch) continue;
    for (const std::string& letter : switch_letters(word)) {
      fuzz::check(!letter.empty() && letter.find('/') == std::string::npos,
                  "a switch letter is a non-empty run between slashes");
      fuzz::check(ascii_upper(letter) == letter, "switch letters are upper-cased");
    }
  }
  for (const Redirect& redirect : line.redirects) {
    fuzz::check(redirect.target.find('"') == std::string::npos, "quotes leave a target");
    fuzz::check(!redirect.to_output || (redirect.stream == Stream::kMessages &&
                                        redirect.target.empty() && !redirect.append),
                "only 2>&1 sends a stream where the output goes");
  }
  CommandLine again;
  try {
    again = split_command(written_back(line));
  } catch (const CommandFailure&) {
    fuzz::check(false, "a line written back with quotes is accepted");
  }
  fuzz::check(same(line, again), "a line written back with quotes splits the same");
}

// A redirection written before or after a line with its quotes closed goes
// with it as it stands: the line splits the same, or is refused the same,
// and gains that one redirection first or last.
void check_added_redirect(const std::string& text, const CommandLine* line) {
  std::size_t quotes = 0;
  for (const char c : text) quotes += c == '"';
  if (quotes % 2 != 0) return;
  const std::pair<const char*, Redirect> added[] = {
      {">x", {"x", false, Stream::kOutput, false}},
      {">>x", {"x", true, Stream::kOutput, false}},
      {"2>x", {"x", false, Stream::kMessages, false}},
      {"2>&1", {"", false, Stream::kMessages, true}},
  };
  for (const auto& [redirect, parsed] : added) {
    for (const bool first : {false, true}) {
      CommandLine got;
      try {
        got = split_command(first ? redirect + (" " + text) : text + " " + redirect);
      } catch (const CommandFailure&) {
        fuzz::check(line == nullptr, "an added redirection does not make a line refused");
        continue;
      }
      fuzz::check(line != nullptr, "an added redirection does not make a line accepted");
      CommandLine expected = *line;
      expected.redirects.insert(first ? expected.redirects.begin() : expected.redirects.end(),
                                parsed);
      fuzz::check(same(got, expected), "an added redirection goes with the line as it stands");
    }
  }
}

}  // namespace
}  // namespace filescreens::cmd

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filescreens::cmd;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CommandLine line;
  try {
    line = split_command(text);
  } catch (const CommandFailure& failure) {
    filescreens::fuzz::check(!failure.message.empty(), "a refused line has a message");
    check_added_redirect(text, nullptr);
    return 0;
  }
  check_split(line);
  check_plain(text, line);
  check_added_redirect(text, &line);
  return 0;
}
