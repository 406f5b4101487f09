#include "publish/publish.h"

#include <vector>

#include "run/config.h"
#include "runtime/commands.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"

namespace filescreens {
namespace {

constexpr int kAccessDenied = 75;
constexpr int kBadFileName = 64;
constexpr int kNormalFiles = 0;
const std::string kRawList = "temp.dat";
const std::string kFilteredList = "temp2.dat";
const std::string kStagedExtension = ".BBS";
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
  if (dir.empty()) raise_run_error(kBadFileName);
  return concat(concat(dir, "\\"), name);
}

// Large blocks keep the number of read and write calls for a big screen low.
constexpr std::size_t kCopyBlock = 64 * 1024;

void copy_bytes(os::Handle from, os::Handle to) {
  std::vector<char> block(kCopyBlock);
  while (const std::size_t got = os::read_file(from, block.data(), block.size())) {
    os::write_file(to, block.data(), got);
  }
}

// Cleaning up after a failure that is already on its way to main: a second
// failure here must not replace the first one's report.
void delete_quietly(const std::string& name) noexcept {
  try {
    os::delete_file(name);
  } catch (...) {
  }
}

// A hidden name beside the screen's place, of this process alone.
std::string temporary_name(const std::string& display_dir, const std::string& name) {
  const std::string process = std::to_string(os::process_id());
  return joined_path(display_dir, concat(concat(concat(concat(".", name), "."), process), ".tmp"));
}

// Copies the staged screen into a temporary file beside its place in the
// display directory, makes it durable, and renames it over the old screen.
void publish_screen(const std::string& display_dir, const std::string& name) {
  const std::string target = joined_path(display_dir, name);
  const std::string temporary = temporary_name(display_dir, name);
  // As DOS COPY, a read-only screen in the display directory is not replaced.
  if (os::is_read_only(target)) raise_run_error(kAccessDenied);
  const os::Handle source = os::open_file(name, os::Access::kRead);
  os::Handle copy = 0;
  bool copy_open = false;
  bool temporary_exists = false;
  // Publishing is the one place besides main that catches: a failed copy must
  // not leave its temporary file in the display directory. The error itself
  // goes on to main unchanged.
  try {
    copy = os::open_file(temporary, os::Access::kCreateNew);
    copy_open = temporary_exists = true;
    copy_bytes(source, copy);
    os::sync_file(copy);
    os::close_handle(copy);
    copy_open = false;
    os::rename_file(temporary, target);
    temporary_exists = false;
  } catch (...) {
    if (copy_open) os::close_handle(copy);
    os::close_handle(source);
    if (temporary_exists) delete_quietly(temporary);
    throw;
  }
  os::close_handle(source);
}

}  // namespace

bool is_staged_screen(const std::string& name) {
  return !text_equal(name, kNone) && name.find_first_of(kNotInPlainName) == std::string::npos &&
         has_staged_extension(name);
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
  // would have them written through into whatever it names.
  at(Location::kClearStagingWorkFiles);
  os::remove_unless_plain_file(kRawList);
  os::remove_unless_plain_file(kFilteredList);
}

void remove_stale_screens(const std::string& display_dir, const std::string& bulletin_file,
                          const std::string& logon_file) {
  at(Location::kStaleDeleteList);
  delete_matching(kFilteredList);
  // Only names this tool publishes: "NONE", BULLETIN.TXT or ..\X.BBS in
  // display_dir were never put there by it and are not its to delete.
  at(Location::kStaleBulletin);
  if (is_staged_screen(bulletin_file))
    run_command(stale_screen_command(display_dir, bulletin_file));
  at(Location::kStaleLogon);
  if (is_staged_screen(logon_file)) run_command(stale_screen_command(display_dir, logon_file));
}

void finish_run(bool no_config, const std::string& display_dir, const std::string& bulletin_file,
                const std::string& logon_file) {
  at(Location::kFinishDeleteRaw);
  delete_if_present(kRawList);
  at(Location::kFinishDeleteFiltered);
  delete_if_present(kFilteredList);
  if (no_config) return;  // no display directory is known
  at(Location::kPublishBulletin);
  if (is_staged_screen(bulletin_file) && present_in_staging(bulletin_file)) {
    publish_screen(display_dir, bulletin_file);
  }
  at(Location::kPublishLogon);
  // One file under both names holds the logon screen and is copied once.
  if (is_staged_screen(logon_file) && !text_equal(logon_file, bulletin_file) &&
      present_in_staging(logon_file)) {
    publish_screen(display_dir, logon_file);
  }
}

}  // namespace filescreens
