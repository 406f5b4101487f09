#include "run/driver.h"

#include <algorithm>

#include "config/config.h"
#include "listing/file_list.h"
#include "platform/program_options.h"
#include "platform/standard_output.h"
#include "publish/publish.h"
#include "run/check.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "screens/screen_writers.h"

namespace filescreens {
namespace {

// The options, each as one word at the start of the command tail.
struct Option {
  const char* word;
  Request request;
  bool quiet;
};
const Option kOptions[] = {
    {"-q", Request::kRun, true},         {"--quiet", Request::kRun, true},
    {"--check", Request::kCheck, false}, {"--version", Request::kVersion, false},
    {"--help", Request::kHelp, false},
};

// What may follow an option word, or the last option, and is no part of it.
const std::string kTrailingBlanks = " \t";

constexpr char kHelp[] =
    "usage: filescreens [-q] CONFIG-FILE\n"
    "       filescreens --check CONFIG-FILE\n"
    "       filescreens --help | --version\n"
    "\n"
    "Reads the nine-line configuration file, lists its file directory through the\n"
    "command interpreter named by COMSPEC (where it is unset, the filescreens-cmd\n"
    "installed with the tool), writes the bulletin and the logon screen in the\n"
    "current directory (the staging directory) and publishes them into the\n"
    "display directory. Options come first; the rest of the command line, blanks\n"
    "included, is the file's path, so a file named -x is given as ./-x. Progress\n"
    "lines and error reports go to standard error.\n"
    "\n"
    "-q, --quiet          leave out the progress lines and the clearing of the\n"
    "                     screen; a failure is still reported.\n"
    "--check CONFIG-FILE  show the nine values as a run reads them and list what\n"
    "                     the run would trip on; runs no command and changes\n"
    "                     nothing. Exit status 0, or 1 when a line was flagged.\n"
    "\n"
    "Exit status: 0 after a good run; 2 without a configuration file, or for an\n"
    "unknown option; otherwise the number of the run error reported as\n"
    "\"Error N at pgm-ctr: L\", which a line in words follows.\n";

// console_print may end the run on a pending break, in which case the newline is not written.
void print_line(const std::string& text) {
  console_print(text);
  console_newline();
}

// Two runs in one staging directory would share its work files: a second
// one waits here until the first has ended. An interrupt ends the wait.
void lock_staging_directory() {
  set_current_location(Location::kStagingLock);
  if (os::lock_current_directory(os::LockWait::kTry)) return;
  print_line("Waiting for another run in this directory to end");
  while (!os::lock_current_directory(os::LockWait::kWait)) stop_on_break();
}

}  // namespace

// An empty argument still adds its joining blank, so "a", "" and "b" give "a" and "b" with two
// blanks between them. Nothing but blanks gives an empty string.
std::string command_tail(const std::vector<std::string>& args) {
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  const auto first = joined.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : joined.substr(first);
}

CommandTail parse_command_tail(const std::string& tail) {
  CommandTail parsed;
  std::size_t pos = 0;
  while (pos < tail.size() && tail[pos] == '-') {
    const std::size_t end = std::min(tail.find(' ', pos), tail.size());
    const std::string word = tail.substr(pos, end - pos);
    // cmd.exe hands over the blanks and tabs before a redirection
    // ("--version\t> v.txt") as part of the tail.
    const std::string bare = strip_right(word, kTrailingBlanks);
    const Option* option = nullptr;
    for (const Option& known : kOptions) {
      if (bare == known.word) option = &known;
    }
    if (option == nullptr) {
      parsed.request = Request::kUnknownOption;
      parsed.unknown_option = word;
      return parsed;
    }
    parsed.request = std::max(parsed.request, option->request);
    parsed.quiet = parsed.quiet || option->quiet;
    pos = std::min(tail.find_first_not_of(' ', end), tail.size());
    if (tail.find_first_not_of(kTrailingBlanks, pos) == std::string::npos) pos = tail.size();
  }
  parsed.path = tail.substr(pos);
  return parsed;
}

int run_command_tail(const std::string& tail) {
  const CommandTail parsed = parse_command_tail(tail);
  if (parsed.quiet) quiet_console();
  switch (parsed.request) {
    case Request::kHelp:
      return write_standard_output("filescreens", kHelp) ? 0 : kOutputNotWritten;
    case Request::kVersion:
      return write_standard_output("filescreens", version_line("filescreens")) ? 0
                                                                               : kOutputNotWritten;
    case Request::kUnknownOption:
      console_alert("filescreens: unknown option " + parsed.unknown_option +
                    " (a file so named is ./" + parsed.unknown_option + ")");
      return kUsageError;
    case Request::kCheck:
      if (parsed.path.empty()) {
        console_alert("usage: filescreens --check CONFIG-FILE");
        return kUsageError;
      }
      return check_configuration(parsed.path);
    case Request::kRun:
      break;
  }
  return run_sequence(parsed.path);
}

int run_sequence(const std::string& tail) {
  clear_screen();
  lock_staging_directory();
  if (tail.empty()) {
    console_alert("MUST specify configration file name!");
    remove_work_files();  // no display directory is known
    return kUsageError;
  }
  print_line("Reading Configuration File: " + tail);
  const Config config = read_config(tail);
  clear_staging(config.bulletin_file, config.logon_file);
  const bool list_empty = build_file_list(config.listed_dir);
  // After a break nothing in display_dir changes: one still pending here
  // (it came during the filter or the last screen) ends the run.
  if (list_empty) {
    stop_on_break();
    remove_stale_screens(config.display_dir, config.bulletin_file, config.logon_file);
  } else {
    StampLine stamp;
    write_bulletin(config, stamp);
    write_logon_screen(config, stamp);
  }
  stop_on_break();
  remove_work_files();
  publish_screens(config.display_dir, config.bulletin_file, config.logon_file);
  return 0;
}

}  // namespace filescreens
