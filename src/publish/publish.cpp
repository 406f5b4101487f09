#include "publish/publish.h"

#include <cstdio>
#include <optional>

#include "config/config.h"
#include "listing/file_list.h"
#include "runtime/commands.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"

namespace filescreens {
namespace {

constexpr int kNormalFiles = 0;
const std::string kStagedExtension = ".BBS";
const std::string kTemporarySuffix = ".tmp";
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

// Closes the handle when it goes out of scope, also when a copy raises.
struct HandleCloser {
  os::Handle handle;
  ~HandleCloser() { os::close_handle(handle); }
};

// A screen's temporary file in the display directory. It is removed when the
// value goes out of scope unless it was renamed into place, so a failed copy,
// a run error elsewhere or a break leaves no temporary file behind; the error
// itself travels on to main untouched.
// It stays open from the copy to its sync.
struct TemporaryFile {
  std::string name;  // empty until the file exists, and again once it is renamed
  os::Handle handle = os::kNoHandle;
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (handle != os::kNoHandle) os::close_handle(handle);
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

// Temporary files that killed runs left behind would otherwise pile up for
// ever and fill the disk; they go before this run's copy needs the space.
void remove_leftovers(const std::string& display_dir, const std::string& name) {
  const std::int64_t now = os::read_clock().seconds;
  for (const os::ChangedFile& file : os::list_changed_files(display_dir)) {
    if (is_temporary_of(file.name, name) && now - file.changed > kLeftoverAge) {
      os::delete_file_quietly(joined_path(display_dir, file.name));
    }
  }
}

// A hidden name beside the screen's place, new for each attempt: the process
// id alone repeats across containers and pid namespaces.
std::string temporary_name(const std::string& display_dir, const std::string& name) {
  char random[17];
  std::snprintf(random, sizeof random, "%016llx",
                static_cast<unsigned long long>(os::random_number()));
  const std::string unique = concat(concat(std::to_string(os::process_id()), "."), random);
  return joined_path(display_dir, concat(concat(temporary_prefix(name), unique), kTemporarySuffix));
}

// A name that is taken already is never an error: another one is tried.
void create_temporary(const std::string& display_dir, const std::string& name,
                      TemporaryFile& temporary) {
  for (;;) {
    std::string candidate = temporary_name(display_dir, name);
    if (const std::optional<os::Handle> handle = os::create_new_file(candidate)) {
      temporary.name = std::move(candidate);
      temporary.handle = *handle;
      return;
    }
  }
}

// Copies the staged screen into a new temporary file beside its place in the
// display directory and starts writing it to disk; the old screen is not
// touched yet.
void copy_to_temporary(const std::string& display_dir, const std::string& name,
                       TemporaryFile& temporary) {
  const std::string target = joined_path(display_dir, name);
  // As DOS COPY, a read-only screen or a directory in the display directory is
  // not replaced; found here, before any screen is renamed into place.
  os::check_may_change(target);
  remove_leftovers(display_dir, name);
  const HandleCloser source{os::open_file(name, os::Access::kRead)};
  create_temporary(display_dir, name, temporary);
  os::copy_data(source.handle, temporary.handle);
  os::start_sync(temporary.handle);
}

void rename_into_place(const std::string& display_dir, const std::string& name,
                       TemporaryFile& temporary) {
  os::rename_file(temporary.name, joined_path(display_dir, name));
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
  at(Location::kClearStagingBulletin);
  if (is_staged_screen(bulletin_file)) delete_if_present(bulletin_file);
  at(Location::kClearStagingLogon);
  if (is_staged_screen(logon_file)) delete_if_present(logon_file);
  // The listing and the filter write the work files by name: a link there
  // would have them written through into whatever it names. A listing left
  // by an earlier run goes too, so one the interpreter could not replace (a
  // read-only temp.dat) is never read as this run's: it stops the run with 75.
  at(Location::kClearStagingWorkFiles);
  os::remove_unless_plain_file(kRawList);
  os::remove_unless_plain_file(kFilteredList);
  if (present_in_staging(kRawList)) os::delete_file(kRawList);
}

void remove_stale_screens(const std::string& display_dir, const std::string& bulletin_file,
                          const std::string& logon_file) {
  at(Location::kStaleDeleteList);
  delete_matching(kFilteredList);
  // Only names this tool publishes: "NONE", BULLETIN.TXT or ..\X.BBS in
  // display_dir were never put there by it and are not its to delete. Both
  // commands are built before either runs, so a name that no command can
  // hold stops the run before the other screen is gone.
  at(Location::kStaleBulletin);
  const bool bulletin = is_staged_screen(bulletin_file);
  const std::string bulletin_command =
      bulletin ? stale_screen_command(display_dir, bulletin_file) : "";
  at(Location::kStaleLogon);
  const bool logon = is_staged_screen(logon_file);
  const std::string logon_command = logon ? stale_screen_command(display_dir, logon_file) : "";
  at(Location::kStaleBulletin);
  if (bulletin) run_command(bulletin_command);
  at(Location::kStaleLogon);
  if (logon) run_command(logon_command);
}

void remove_work_files() {
  at(Location::kFinishDeleteRaw);
  delete_if_present(kRawList);
  at(Location::kFinishDeleteFiltered);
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
  // Every screen is copied before any is renamed, so a failed copy leaves the
  // old pair whole: both screens are replaced or neither.
  TemporaryFile bulletin_copy;
  TemporaryFile logon_copy;
  at(Location::kPublishBulletin);
  if (bulletin) copy_to_temporary(display_dir, bulletin_file, bulletin_copy);
  at(Location::kPublishLogon);
  if (logon) copy_to_temporary(display_dir, logon_file, logon_copy);
  // Each copy is durable before it is renamed into place. The first one's
  // data went to disk while the second was made, so the two syncs wait once.
  at(Location::kPublishBulletin);
  if (bulletin) os::sync_file(bulletin_copy.handle);
  at(Location::kPublishLogon);
  if (logon) os::sync_file(logon_copy.handle);
  stop_on_break();
  // The renames follow one right after the other.
  at(Location::kPublishBulletin);
  if (bulletin) rename_into_place(display_dir, bulletin_file, bulletin_copy);
  at(Location::kPublishLogon);
  if (logon) rename_into_place(display_dir, logon_file, logon_copy);
}

}  // namespace filescreens
