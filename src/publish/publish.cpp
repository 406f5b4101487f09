#include "publish/publish.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "config/config.h"
#include "listing/file_list.h"
#include "runtime/commands.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"

namespace filescreens {
namespace {

const std::string kStagedExtension = ".BBS";
const std::string kTemporarySuffix = ".tmp";
const std::string kKeptSuffix = ".kept";
// A directory or drive part makes a name more than a plain file name; a
// wildcard makes it a pattern.
const std::string kNotInPlainName = "\\/:*?";

// ".BBS" alone has no name part before its extension and is no screen name.
bool has_staged_extension(const std::string& name) {
  const std::size_t size = kStagedExtension.size();
  return name.size() > size &&
         text_equal(upper_case(name.substr(name.size() - size)), kStagedExtension);
}

bool present_in_staging(const std::string& name) {
  return !text_equal(first_match(name, kNormalFiles), "");
}

void delete_if_present(const std::string& name) {
  if (present_in_staging(name)) delete_matching(name);
}

// An empty display_dir names no directory: joined, it would be the host's root.
std::string joined_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) raise_run_error(ErrorNumber::kBadFileName);
  return concat(concat(dir, "\\"), name);
}

// A temporary file younger than this may belong to a run of another staging
// directory that is still copying, and is left alone.
constexpr std::int64_t kLeftoverAge = 10 * 60;

// A screen's temporary file in the display directory. It is removed when the
// value goes out of scope unless it was renamed into place, so a failed copy,
// a run error elsewhere or a break leaves no temporary file behind; the error
// itself travels on to main untouched.
// It stays open from the copy to its sync.
struct TemporaryFile {
  std::string name;  // empty until the file exists, and again once it is renamed
  os::OwnedHandle file;
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file.close();  // first: on Windows an open file keeps its name until it is closed
    if (!name.empty()) os::delete_file_quietly(name);
  }
};

// The temporary files of a screen are ".NAME.<anything>.tmp".
std::string temporary_prefix(const std::string& name) {
  return concat(concat(".", name), ".");
}
bool is_temporary_of(const std::string& file, const std::string& name) {
  const std::string prefix = temporary_prefix(name);
  return file.size() >= prefix.size() + kTemporarySuffix.size() &&
         file.compare(0, prefix.size(), prefix) == 0 &&
         file.compare(file.size() - kTemporarySuffix.size(), kTemporarySuffix.size(),
                      kTemporarySuffix) == 0;
}

// Digits that a 64-bit count of seconds surely holds.
constexpr std::size_t kMostSecondsDigits = 18;

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<std::string> dot_fields(const std::string& text) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    fields.push_back(text.substr(start, dot - start));
    if (dot == std::string::npos) return fields;
    start = dot + 1;
  }
}

// An old screen kept for the way back is
// ".NAME.<seconds>.<process id>.<random>.kept", the seconds those of the clock
// when it was kept: it is another name of the old screen, whose own times say
// nothing of when it was kept. The time of a kept copy of the screen, or
// nullopt for any other name.
std::optional<std::int64_t> kept_time_of(const std::string& file, const std::string& name) {
  const std::string prefix = temporary_prefix(name);
  if (file.size() <= prefix.size() + kKeptSuffix.size() ||
      file.compare(0, prefix.size(), prefix) != 0 ||
      file.compare(file.size() - kKeptSuffix.size(), kKeptSuffix.size(), kKeptSuffix) != 0) {
    return std::nullopt;
  }
  const std::vector<std::string> fields =
      dot_fields(file.substr(prefix.size(), file.size() - prefix.size() - kKeptSuffix.size()));
  if (fields.size() != 3 || !all_digits(fields[0]) || fields[0].size() > kMostSecondsDigits ||
      !all_digits(fields[1]) || fields[2].empty()) {
    return std::nullopt;
  }
  return std::stoll(fields[0]);
}

// Temporary files and kept copies that killed runs left behind would
// otherwise pile up for ever and fill the disk; they go before this run's
// copy needs the space. A kept copy counts from the time in its name, whichever
// way the clock was set since.
void remove_leftovers(const std::string& display_dir, const std::string& name) {
  const std::int64_t now = os::read_clock().seconds;
  for (const os::ChangedFile& file : os::list_changed_files(display_dir)) {
    const std::optional<std::int64_t> kept = kept_time_of(file.name, name);
    const bool old_temporary =
        is_temporary_of(file.name, name) && now - file.changed > kLeftoverAge;
    const bool old_kept = kept && (now - *kept > kLeftoverAge || *kept - now > kLeftoverAge);
    if (old_temporary || old_kept) os::delete_file_quietly(joined_path(display_dir, file.name));
  }
}

// A hidden name beside the screen's place, new for each attempt: the process
// id alone repeats across containers and pid namespaces.
std::string unique_part() {
  char random[17];
  std::snprintf(random, sizeof random, "%016llx",
                static_cast<unsigned long long>(os::random_number()));
  return concat(concat(std::to_string(os::process_id()), "."), random);
}

std::string temporary_name(const std::string& display_dir, const std::string& name) {
  return joined_path(display_dir,
                     concat(concat(temporary_prefix(name), unique_part()), kTemporarySuffix));
}

std::string kept_name(const std::string& display_dir, const std::string& name) {
  const std::string seconds = std::to_string(os::read_clock().seconds);
  return joined_path(
      display_dir,
      concat(concat(concat(temporary_prefix(name), concat(seconds, ".")), unique_part()),
             kKeptSuffix));
}

// A name that is taken already is never an error: another one is tried.
void create_temporary(const std::string& display_dir, const std::string& name,
                      TemporaryFile& temporary) {
  for (;;) {
    std::string candidate = temporary_name(display_dir, name);
    if (const std::optional<os::Handle> handle = os::create_new_file(candidate)) {
      temporary.name = std::move(candidate);
      temporary.file = os::OwnedHandle(*handle);
      return;
    }
  }
}

// Copies the staged screen into a new temporary file beside its place in the
// display directory and starts writing it to disk; the old screen is not
// touched yet.
void copy_to_temporary(const std::string& display_dir, const std::string& name,
                       TemporaryFile& temporary) {
  remove_leftovers(display_dir, name);
  const os::OwnedHandle source{os::open_file(name, os::Access::kRead)};
  create_temporary(display_dir, name, temporary);
  os::copy_data(source.handle, temporary.file.handle);
  os::start_sync(temporary.file.handle);
}

// A temporary file is closed once its data is on disk: Windows renames no
// file over one that is open, and a screen put back over it would be refused.
// A close that fails leaves a copy that is not known to be whole.
void sync_and_close(TemporaryFile& temporary) {
  os::sync_file(temporary.file.handle);
  os::close_written_file(temporary.file);
}

// An old screen kept under a hidden name of the run while the new pair goes
// up. The kept name is removed when the value goes out of scope: once both
// new screens are in place, or after a failure that had nothing to put back.
struct KeptScreen {
  std::string name;  // empty when there was no old screen, and once it was put back
  KeptScreen() = default;
  KeptScreen(const KeptScreen&) = delete;
  KeptScreen& operator=(const KeptScreen&) = delete;
  ~KeptScreen() {
    if (!name.empty()) os::delete_file_quietly(name);
  }
};

void keep_old_screen(const std::string& display_dir, const std::string& name, KeptScreen& kept) {
  for (;;) {
    std::string candidate = kept_name(display_dir, name);
    switch (os::keep_file(joined_path(display_dir, name), candidate)) {
      case os::Kept::kKept:
        kept.name = std::move(candidate);
        return;
      case os::Kept::kNothingToKeep:
        return;
      case os::Kept::kNameTaken:
        break;
    }
  }
}

// A screen renamed into place before the other one. Unless the other one
// follows (done), it is taken back when the value goes out of scope: the old
// screen is put back from where it was kept, or, where there was none, the
// new one is removed, so that a failure or a break leaves the old pair. An
// old screen that cannot be put back stays under its kept name, never lost.
struct TakeBack {
  std::string target;  // empty until the screen is in place
  KeptScreen& kept;
  bool done = false;
  TakeBack(const TakeBack&) = delete;
  TakeBack& operator=(const TakeBack&) = delete;
  ~TakeBack() {
    if (target.empty() || done) return;
    if (kept.name.empty()) {
      os::delete_file_quietly(target);
    } else {
      os::rename_file_quietly(kept.name, target);
      kept.name.clear();
    }
  }
};

// A screen that another program holds open (a node showing it to a caller)
// is waited for, with one line saying so; a break ends the wait.
void rename_into_place(const std::string& display_dir, const std::string& name,
                       TemporaryFile& temporary) {
  const std::string target = joined_path(display_dir, name);
  bool said = false;
  os::rename_file(temporary.name, target, [&] {
    if (!said) {
      console_print(concat("Waiting for another program to close ", target));
      console_newline();
      said = true;
    }
    stop_on_break();
  });
  temporary.name.clear();
}

}  // namespace

bool is_staged_screen(const std::string& name) {
  return !text_equal(name, kNoneMarker) &&
         name.find_first_of(kNotInPlainName) == std::string::npos && has_staged_extension(name);
}

std::string stale_screen_command(const std::string& display_dir, const std::string& name) {
  const std::string path = literal_name(joined_path(display_dir, name));
  return concat(concat(concat("IF EXIST ", path), " DEL "), path);
}

void clear_staging(const std::string& bulletin_file, const std::string& logon_file) {
  set_current_location(Location::kClearStagingBulletin);
  if (is_staged_screen(bulletin_file)) delete_if_present(bulletin_file);
  set_current_location(Location::kClearStagingLogon);
  if (is_staged_screen(logon_file)) delete_if_present(logon_file);
  // The listing and the filter write the work files by name: a link there
  // would have them written through into whatever it names. A listing left
  // by an earlier run goes too, so one the interpreter could not replace (a
  // read-only temp.dat) is never read as this run's: it stops the run with 75.
  set_current_location(Location::kClearStagingWorkFiles);
  os::remove_unless_plain_file(kRawList);
  os::remove_unless_plain_file(kFilteredList);
  if (present_in_staging(kRawList)) os::delete_file(kRawList);
}

void remove_stale_screens(const std::string& display_dir, const std::string& bulletin_file,
                          const std::string& logon_file) {
  set_current_location(Location::kStaleDeleteList);
  delete_matching(kFilteredList);
  // Only names this tool publishes: "NONE", BULLETIN.TXT or ..\X.BBS in
  // display_dir were never put there by it and are not its to delete. Both
  // commands are built before either runs, so a name that no command can
  // hold stops the run before the other screen is gone.
  set_current_location(Location::kStaleBulletin);
  const bool bulletin = is_staged_screen(bulletin_file);
  const std::string bulletin_command =
      bulletin ? stale_screen_command(display_dir, bulletin_file) : "";
  set_current_location(Location::kStaleLogon);
  const bool logon = is_staged_screen(logon_file);
  const std::string logon_command = logon ? stale_screen_command(display_dir, logon_file) : "";
  set_current_location(Location::kStaleBulletin);
  if (bulletin) run_command(bulletin_command);
  set_current_location(Location::kStaleLogon);
  if (logon) run_command(logon_command);
}

void remove_work_files() {
  set_current_location(Location::kFinishDeleteRaw);
  delete_if_present(kRawList);
  set_current_location(Location::kFinishDeleteFiltered);
  delete_if_present(kFilteredList);
}

void publish_screens(const std::string& display_dir, const std::string& bulletin_file,
                     const std::string& logon_file) {
  const bool bulletin = is_staged_screen(bulletin_file) && present_in_staging(bulletin_file);
  // One file under both names holds the logon screen and is copied once.
  const bool logon = is_staged_screen(logon_file) && !os::names_equal(logon_file, bulletin_file) &&
                     present_in_staging(logon_file);
  // After a break nothing in the display directory changes.
  stop_on_break();
  // As DOS COPY, a read-only screen or a directory in the display directory is
  // not replaced, and neither is one that the system would refuse to rename
  // over: both are asked before anything is written there.
  set_current_location(Location::kPublishBulletin);
  if (bulletin) os::check_may_replace(joined_path(display_dir, bulletin_file));
  set_current_location(Location::kPublishLogon);
  if (logon) os::check_may_replace(joined_path(display_dir, logon_file));
  // Every screen is copied before any is renamed, so a failed copy leaves the
  // old pair whole: both screens are replaced or neither.
  TemporaryFile bulletin_copy;
  TemporaryFile logon_copy;
  set_current_location(Location::kPublishBulletin);
  if (bulletin) copy_to_temporary(display_dir, bulletin_file, bulletin_copy);
  set_current_location(Location::kPublishLogon);
  if (logon) copy_to_temporary(display_dir, logon_file, logon_copy);
  // Each copy is durable before it is renamed into place. The first one's
  // data went to disk while the second was made, so the two syncs wait once.
  set_current_location(Location::kPublishBulletin);
  if (bulletin) sync_and_close(bulletin_copy);
  set_current_location(Location::kPublishLogon);
  if (logon) sync_and_close(logon_copy);
  stop_on_break();
  // The renames follow one right after the other. A logon screen that cannot
  // be renamed (refused in a way no check foresees) takes the new bulletin
  // back: the old one is kept under a hidden name until then.
  KeptScreen old_bulletin;
  TakeBack take_back{"", old_bulletin};
  set_current_location(Location::kPublishBulletin);
  if (bulletin && logon) keep_old_screen(display_dir, bulletin_file, old_bulletin);
  if (bulletin) rename_into_place(display_dir, bulletin_file, bulletin_copy);
  if (bulletin && logon) take_back.target = joined_path(display_dir, bulletin_file);
  set_current_location(Location::kPublishLogon);
  if (logon) rename_into_place(display_dir, logon_file, logon_copy);
  take_back.done = true;
}

}  // namespace filescreens
