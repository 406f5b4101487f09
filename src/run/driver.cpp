#include "run/driver.h"

#include <optional>

#include "config/config.h"
#include "listing/file_list.h"
#include "publish/publish.h"
#include "run/check.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/program_options.h"
#include "runtime/run_error.h"
#include "screens/screen_writers.h"

namespace filescreens {
namespace {

const std::string kCheckOption = "--check";

constexpr char kHelp[] =
    "usage: filescreens CONFIG-FILE\n"
    "       filescreens --check CONFIG-FILE\n"
    "       filescreens --help | --version\n"
    "\n"
    "Reads the nine-line configuration file, lists its file directory through the\n"
    "command interpreter named by COMSPEC, writes the bulletin and the logon\n"
    "screen in the current directory (the staging directory) and publishes them\n"
    "into the display directory. The whole command line is the file's path, so\n"
    "a file named --help is given as ./--help. Progress lines and error reports\n"
    "go to standard error.\n"
    "\n"
    "--check CONFIG-FILE  show the nine values as a run reads them and list what\n"
    "                     the run would trip on; runs no command and changes\n"
    "                     nothing. Exit status 0, or 1 when a line was flagged.\n"
    "\n"
    "Exit status: 0 after a good run; 2 without a configuration file; otherwise\n"
    "the number of the run error reported as \"Error N at pgm-ctr: L\".\n";

void print_line(const std::string& text) {
  console_print(text);
  console_newline();
}

// Two runs in one staging directory would share its work files: a second
// one waits here until the first has ended. An interrupt ends the wait.
void lock_staging_directory() {
  at(Location::kStagingLock);
  if (os::lock_current_directory(os::LockWait::kTry)) return;
  print_line("Waiting for another run in this directory to end");
  while (!os::lock_current_directory(os::LockWait::kWait)) stop_on_break();
}

}  // namespace

std::string command_tail(const std::vector<std::string>& args) {
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  const auto first = joined.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : joined.substr(first);
}

int run_command_tail(const std::string& tail) {
  if (const std::optional<int> status = answer_info_option({tail}, "filescreens", kHelp)) {
    return *status;
  }
  const bool check = tail.compare(0, kCheckOption.size(), kCheckOption) == 0 &&
                     (tail.size() == kCheckOption.size() || tail[kCheckOption.size()] == ' ');
  if (!check) return run_sequence(tail);
  // The path after the option, its leading blanks skipped as in a run's tail.
  const std::string path = command_tail({tail.substr(kCheckOption.size())});
  if (path.empty()) {
    print_line("usage: filescreens --check CONFIG-FILE");
    return kUsageError;
  }
  return check_configuration(path);
}

int run_sequence(const std::string& tail) {
  clear_screen();
  lock_staging_directory();
  if (tail.empty()) {
    print_line("MUST specify configration file name!");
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
