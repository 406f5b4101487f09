#include "run/driver.h"

#include "listing/file_list.h"
#include "publish/publish.h"
#include "run/config.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "screens/screen_writers.h"

namespace filescreens {
namespace {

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

void run_sequence(const std::string& tail) {
  clear_screen();
  lock_staging_directory();
  if (tail.empty()) {
    print_line("MUST specify configration file name!");
    finish_run(true, "", "", "");
    return;
  }
  const IndexNames& index_names = kIndexNames;
  print_line("Reading Configuration File: " + tail);
  const Config config = read_config(tail);
  clear_staging(config.bulletin_file, config.logon_file);
  const bool list_empty = build_file_list(config.listed_dir, index_names);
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
  finish_run(false, config.display_dir, config.bulletin_file, config.logon_file);
}

}  // namespace filescreens
