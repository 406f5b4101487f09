#include "screens/screen_writers.h"

#include "listing/file_list.h"
#include "platform/dos_pattern.h"
#include "runtime/commands.h"
#include "runtime/console.h"
#include "runtime/date_time.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"
#include "screens/screen_lines.h"

namespace filescreens {
namespace {

// A screen is never written under a work-file name (see is_work_file), nor
// under a name with a directory part, which would write outside the staging
// directory, where nothing of the run belongs. An empty name or a pattern
// names no file (and an empty one the staging directory itself on some hosts).
bool is_refused_name(const std::string& name) {
  return name.empty() || has_wildcards(name) || is_work_file(name) ||
         name.find_first_of("\\/") != std::string::npos;
}

// The two open files of a writer: the filtered list and the screen.
struct ScreenFiles {
  FileNumber list = 0;
  FileNumber screen = 0;
};

struct WriterSteps {
  ScreenKind kind;
  Location open_list;
  Location open_screen;
  Location stamp;
  Location write;
};

constexpr WriterSteps kBulletinSteps = {ScreenKind::kBulletin, Location::kBulletinOpenList,
                                        Location::kBulletinOpenScreen, Location::kBulletinStamp,
                                        Location::kBulletinWrite};
constexpr WriterSteps kLogonSteps = {ScreenKind::kLogon, Location::kLogonOpenList,
                                     Location::kLogonOpenScreen, Location::kLogonStamp,
                                     Location::kLogonWrite};

void print_message(const std::string& message) {
  console_newline();
  console_newline();
  console_print(message);
  console_newline();
}

ScreenFiles open_files(const WriterSteps& steps, const std::string& screen_name) {
  ScreenFiles files;
  set_current_location(steps.open_list);
  files.list = next_free_file();
  open_for_reading(files.list, kFilteredList);
  set_current_location(steps.open_screen);
  if (is_refused_name(screen_name)) raise_run_error(ErrorNumber::kBadFileName);
  // As with the work files, a link under the screen's name (or anything but
  // a plain file) is removed, never written through into what it names.
  os::remove_unless_plain_file(screen_name);
  files.screen = next_free_file();
  open_for_writing(files.screen, screen_name);
  return files;
}

// The stamp line is built once per run, by whichever writer needs it first.
const StampLine& stamp_of_run(const WriterSteps& steps, StampLine& stamp) {
  if (stamp.empty()) {
    set_current_location(steps.stamp);
    const DateTimeText now = date_time_text_now();
    stamp = stamp_line(now.date, now.time);
  }
  return stamp;
}

void write_screen(const WriterSteps& steps, const Config& config, const ScreenFiles& files,
                  StampLine& stamp) {
  const StampLine& stamp_text = stamp_of_run(steps, stamp);
  set_current_location(steps.write);
  write_line(files.screen, clear_line());
  write_line(files.screen, stamp_text);
  write_line(files.screen, rule_line(config));
  write_line(files.screen, banner_line(config, steps.kind));
  write_line(files.screen, rule_line(config));
  // One name string serves every name of the list, and each row goes
  // straight into the screen's buffer.
  const std::string start = entry_row_start(config);
  std::string name;
  std::string scratch;
  while (!at_end_of_file(files.list)) {
    read_line_into(files.list, name);
    clean_line_in_place(name);
    const EntryRow row = entry_row_parts(start, name, scratch);
    write_line(files.screen, {row.start, row.name}, row.blanks);
  }
  write_line(files.screen, rule_line(config));
  write_line(files.screen, closing_line());
  flush_file(files.screen);
  close_file(files.screen);
  close_file(files.list);
}

}  // namespace

void write_bulletin(const Config& config, StampLine& stamp) {
  if (text_equal(config.bulletin_file, kNoneMarker)) return;
  // The files are opened before the message: a failure to open them ends the
  // run before "Writing New Bulletin" is shown.
  const ScreenFiles files = open_files(kBulletinSteps, config.bulletin_file);
  print_message("Writing New Bulletin");
  write_screen(kBulletinSteps, config, files, stamp);
}

void write_logon_screen(const Config& config, StampLine& stamp) {
  if (text_equal(config.logon_file, kNoneMarker)) return;  // temp2.dat stays for remove_work_files
  print_message("Writing New Logon Screen");
  const ScreenFiles files = open_files(kLogonSteps, config.logon_file);
  write_screen(kLogonSteps, config, files, stamp);
  set_current_location(Location::kLogonDeleteList);
  delete_matching(kFilteredList);
}

}  // namespace filescreens
