#include "listing/file_list.h"

#include <optional>

#include "platform/dos_pattern.h"
#include "runtime/commands.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

const std::string kIndexNames[] = {"FILES.LST", "FILES.IDX", "FILES.BK$", "FILES.BAK"};

bool is_index_name(const std::string& upper) {
  for (const std::string& index_name : kIndexNames) {
    if (text_equal(upper, index_name)) return true;
  }
  return false;
}

// A listing that cannot be made is not an empty file area: the interpreter
// would report both alike ("File Not Found", an empty temp.dat), so the
// source is checked first. A pattern needs its directory; any other name
// must be a directory or a file (a pipe, a socket or a device is neither).
void check_listing_source(const std::string& listed_dir) {
  const PatternParts parts = split_pattern(listed_dir);
  if (has_wildcards(parts.name)) {
    os::check_listable(parts.dir, os::Listable::kDirectory);
  } else {
    os::check_listable(listed_dir, os::Listable::kDirectoryOrFile);
  }
}

// The directory a listing of listed_dir reads: that of its pattern, or the
// name itself.
std::string listed_directory(const std::string& listed_dir) {
  const PatternParts parts = split_pattern(listed_dir);
  return has_wildcards(parts.name) ? parts.dir : listed_dir;
}

// Whether a listing of listed_dir shows any entry, asked of the directory
// itself: DIR shows the same normal files and directories, no hidden one.
// The pattern is matched as the interpreter matches it: by the host's own
// search where it uses that (cmd.exe), else by the DOS rule.
bool lists_something(const std::string& listed_dir) {
  std::string pattern = listed_dir;
  if (listed_dir.empty() || os::is_directory(listed_dir)) {
    const char last = listed_dir.empty() ? '\\' : listed_dir.back();
    pattern = last == '\\' || last == '/' ? listed_dir + "*" : listed_dir + "\\*";
  }
  if (const std::optional<bool> found = os::interpreter_search_finds(pattern)) return *found;
  return !first_match(pattern, kFilesAndDirectories).empty();
}

// The interpreter's exit status, where it tells (filescreens-cmd), must say
// that the listing was finished: with names, or with none to list. Any
// interpreter's kOutputNotWritten says it could not write the listing whole.
void check_listing_status(int status) {
  if (status == kOutputNotWritten) raise_run_error(ErrorNumber::kDiskFull);
  if (os::interpreter_status_tells() && status != kCommandDone && status != kNothingListed) {
    raise_run_error(ErrorNumber::kDeviceFailure);
  }
}

// A listing cut short by a full disk ends inside a line: DIR ends every name
// with CR LF. (Only a cut that falls exactly after a line end needs the
// status.) The data counts as the filter reads it, up to a Ctrl-Z.
void check_listing_whole(FileNumber raw) {
  if (!data_ends_in_crlf(raw)) raise_run_error(ErrorNumber::kDiskFull);
}

// A file area on a disk of its own leaves an empty mount point when the disk
// is not mounted: its empty listing says nothing of the area.
void check_disk_mounted(const std::string& listed_dir) {
  set_current_location(Location::kListingMounted);
  if (os::is_unmounted_disk(listed_directory(listed_dir))) {
    raise_run_error(ErrorNumber::kDiskNotReady);
  }
}

// An empty listing although the directory shows names is a listing cut short
// (a full disk), one made just before a first upload, or one the interpreter
// could not make: it is made again, at most this many times in all, before
// the run believes one of those.
constexpr int kListingAttempts = 3;

// The last of those empty listings. cmd.exe, whose status says nothing of
// what it wrote, ends a DIR that found nothing or failed with a status other
// than 0, after its message: with names there, it could not list them. A DIR
// that ended well listed names it could not write: a full disk. Where the
// status tells (filescreens-cmd, which matches as the probe does), failures
// and cut listings have shown in it already; the run believes the disk full.
[[noreturn]] void raise_empty_listing(int status) {
  if (os::interpreter_status_tells() || status == kCommandDone) {
    raise_run_error(ErrorNumber::kDiskFull);
  }
  set_current_location(Location::kListingRefused);
  raise_run_error(ErrorNumber::kDeviceFailure);
}

// Runs the listing until it can be used and returns temp.dat opened for
// reading: never a listing the interpreter did not finish, nor an empty one
// that is not an empty file area.
FileNumber make_listing(const std::string& listed_dir) {
  set_current_location(Location::kListingCommand);
  const std::string command =
      concat(concat("DIR ", literal_name(listed_dir)), " /B /O > " + kRawList);
  for (int attempt = 1;; ++attempt) {
    const int status = run_command(command);
    check_listing_status(status);

    set_current_location(Location::kListingOpenRaw);
    const FileNumber raw = next_free_file();
    open_for_reading(raw, kRawList);
    set_current_location(Location::kListingCommand);
    check_listing_whole(raw);
    if (!at_end_of_file(raw)) return raw;
    if (!lists_something(listed_dir)) {
      check_disk_mounted(listed_dir);
      return raw;
    }
    if (attempt == kListingAttempts) raise_empty_listing(status);
    close_file(raw);
  }
}

}  // namespace

bool is_work_file(const std::string& name) {
  const std::string upper = upper_case(name);
  return text_equal(upper, upper_case(kRawList)) || text_equal(upper, upper_case(kFilteredList));
}

bool build_file_list(const std::string& listed_dir) {
  set_current_location(Location::kListingSource);
  check_listing_source(listed_dir);
  const FileNumber raw = make_listing(listed_dir);

  set_current_location(Location::kListingOpenFiltered);
  const FileNumber filtered = next_free_file();
  open_for_writing(filtered, kFilteredList);

  // One line at a time: the listing may hold any number of names.
  set_current_location(Location::kListingFilter);
  // One string serves every line, upper-cased where it stands.
  std::string line;
  while (!at_end_of_file(raw)) {
    read_line_into(raw, line);
    for (char& c : line) c = upper_case_byte(c);
    if (is_index_name(line)) continue;
    write_line(filtered, line);
  }
  flush_file(filtered);

  set_current_location(Location::kListingLength);
  const bool list_empty = file_length(filtered) == 0;

  // A close that fails is a failure of the filter's writing.
  set_current_location(Location::kListingFilter);
  close_file(filtered);
  close_file(raw);

  set_current_location(Location::kListingDeleteRaw);
  delete_matching(kRawList);
  return list_empty;
}

}  // namespace filescreens
