#include "cmd/interpreter.h"

#include <cstdio>
#include <iostream>

#include "cmd/dir_command.h"
#include "cmd/file_commands.h"
#include "platform/dos_rules.h"
#include "platform/exit_statuses.h"
#include "platform/letter_case.h"

namespace filescreens::cmd {
namespace {

int run_if_line(const std::vector<Word>& args, Streams& streams) {
  return run_if(args, streams, run_words);
}

struct Builtin {
  const char* name;
  int (*run)(const std::vector<Word>& args, Streams& streams);
};

constexpr Builtin kBuiltins[] = {
    {"DIR", run_dir}, {"IF", run_if_line}, {"DEL", run_del}, {"ERASE", run_del}, {"COPY", run_copy},
};

// The target a redirection opens, added to the streams' targets; its index.
std::size_t open_target(Streams& streams, const std::string& name, bool append) {
  if (names_null_device(name)) {
    streams.targets.push_back(output_to(platform::kNoHandle));
  } else {
    refuse_read_only(name);
    const platform::Handle file =
        dos::open_file(name, append ? platform::Access::kAppended : platform::Access::kEmptied)
            .value;
    if (file == platform::kNoHandle) fail("The system cannot create the file " + name + ".");
    streams.targets.push_back(output_to(file));
  }
  return streams.targets.size() - 1;
}

// The redirections take effect from left to right, as in cmd.exe: every
// target is created (or opened for appending) in order before the command
// runs, the last one of each stream receives it, and 2>&1 sends the messages
// where the output goes at that point. A read-only target is refused as DEL
// refuses it, and the command does not run; the refusal goes to the messages
// as redirected so far.
void open_redirects(const std::vector<Redirect>& redirects, Streams& streams) {
  for (const Redirect& redirect : redirects) {
    const std::size_t target = redirect.to_output
                                   ? streams.output
                                   : open_target(streams, redirect.target, redirect.append);
    (redirect.stream == Stream::kOutput ? streams.output : streams.messages) = target;
  }
}

// The words of a command as DOS reads its name: "@" in front of it (which
// only turns echo off for the line) is dropped, and a switch written right
// after the name ("DIR/B/O") is a word of its own.
std::vector<Word> command_words(const std::vector<Word>& words) {
  std::vector<Word> command = words;
  while (!command.empty() && !command[0].is_switch && command[0].text.rfind('@', 0) == 0) {
    command[0].text.erase(0, command[0].text.find_first_not_of('@'));
    if (command[0].text.empty()) command.erase(command.begin());
  }
  if (command.empty() || command[0].is_switch) return command;
  const std::size_t slash = command[0].text.find('/');
  if (slash != std::string::npos && slash > 0) {
    Word switches{command[0].text.substr(slash), true};
    command[0].text.erase(slash);
    command.insert(command.begin() + 1, switches);
  }
  return command;
}

std::string prompt() {
  return platform::current_directory() + ">";
}

bool is_exit(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t\r");
  return first != std::string::npos && ascii_upper(text.substr(first, last - first + 1)) == "EXIT";
}

}  // namespace

int run_words(const std::vector<Word>& words, Streams& streams) {
  const std::vector<Word> command = command_words(words);
  if (command.empty()) return 0;
  const std::string name = ascii_upper(command[0].text);
  for (const Builtin& builtin : kBuiltins) {
    if (!command[0].is_switch && name == builtin.name) {
      return builtin.run(std::vector<Word>(command.begin() + 1, command.end()), streams);
    }
  }
  fail("Bad command or file name");
}

int run_line(const std::string& text) {
  Streams streams;
  int status = 1;
  try {
    const CommandLine line = split_command(text);
    open_redirects(line.redirects, streams);
    status = run_words(line.words, streams);
  } catch (const CommandFailure& failure) {
    put_message(streams, failure.message);
    status = 1;
  }
  // False when the output could not be written whole (a full disk, say): the
  // status of its own tells the caller that the output is not to be used.
  if (!finish_streams(streams)) status = kOutputNotWritten;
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
  const bool terminal = platform::is_terminal(platform::standard_input());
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
