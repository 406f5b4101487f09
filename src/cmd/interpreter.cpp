#include "cmd/interpreter.h"

#include <cstdio>
#include <iostream>

#include "cmd/dir_command.h"
#include "cmd/file_commands.h"
#include "runtime/commands.h"
#include "runtime/os.h"
#include "runtime/string_ops.h"

namespace filescreens::cmd {
namespace {

int run_if_line(const std::vector<Word>& args, Output& out) {
  return run_if(args, out, run_words);
}

struct Builtin {
  const char* name;
  int (*run)(const std::vector<Word>& args, Output& out);
};

constexpr Builtin kBuiltins[] = {
    {"DIR", run_dir}, {"IF", run_if_line}, {"DEL", run_del}, {"ERASE", run_del}, {"COPY", run_copy},
};

// Every redirection target is created (or opened for appending) in order, as
// DOS does, before the command runs; the last one receives the output. A
// read-only target is refused as DEL refuses it, and the command does not run.
os::Handle open_redirects(const std::vector<Redirect>& redirects) {
  os::Handle target = os::standard_output();
  for (const Redirect& redirect : redirects) {
    if (target != os::standard_output()) os::close_handle(target);
    refuse_read_only(redirect.target);
    target = os::try_open_file(redirect.target,
                               redirect.append ? os::Access::kAppended : os::Access::kEmptied);
    if (target == os::kNoHandle) fail("The system cannot create the file " + redirect.target + ".");
  }
  return target;
}

std::string prompt() {
  return os::current_directory() + ">";
}

bool is_exit(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t\r");
  return first != std::string::npos && ascii_upper(text.substr(first, last - first + 1)) == "EXIT";
}

}  // namespace

int run_words(const std::vector<Word>& words, Output& out) {
  if (words.empty()) return 0;
  const std::string name = ascii_upper(words[0].text);
  for (const Builtin& builtin : kBuiltins) {
    if (!words[0].is_switch && name == builtin.name) {
      return builtin.run(std::vector<Word>(words.begin() + 1, words.end()), out);
    }
  }
  fail("Bad command or file name");
}

int run_line(const std::string& text) {
  Output out;
  int status = 1;
  try {
    const CommandLine line = split_command(text);
    out.target = open_redirects(line.redirects);
    status = run_words(line.words, out);
  } catch (const CommandFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    status = 1;
  }
  // False when the output could not be written whole (a full disk, say): the
  // status of its own tells the caller that the output is not to be used.
  if (!finish_output(out)) {
    std::fputs("The output could not be written.\n", stderr);
    status = kOutputNotWritten;
  }
  return status;
}

int interpreter_main(const std::vector<std::string>& args) {
  if (!args.empty()) {
    if (ascii_upper(args[0]) != "/C") {
      std::fputs("Usage: filescreens-cmd /C command\n", stderr);
      return 1;
    }
    std::string text;
    for (std::size_t i = 1; i < args.size(); ++i) text += (i > 1 ? " " : "") + args[i];
    return run_line(text);
  }
  const bool terminal = os::input_is_terminal();
  int status = 0;
  for (std::string text;;) {
    if (terminal) std::cout << prompt() << std::flush;
    if (!std::getline(std::cin, text)) break;
    if (is_exit(text)) break;
    status = run_line(text);
  }
  return status;
}

}  // namespace filescreens::cmd
