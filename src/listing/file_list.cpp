#include "listing/file_list.h"

#include "runtime/commands.h"
#include "runtime/dos_pattern.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

constexpr int kFilesAndDirectories = 16;  // first_match admits directories too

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
// must exist.
void check_listing_source(const std::string& listed_dir) {
  const PatternParts parts = split_pattern(listed_dir);
  if (has_wildcards(parts.name)) {
    os::check_listable(parts.dir, os::Listable::kDirectory);
  } else {
    os::check_listable(listed_dir, os::Listable::kDirectoryOrFile);
  }
}

// Whether a listing of listed_dir shows any entry, asked of the directory
// itself: DIR shows the same normal files and directories, no hidden one.
bool lists_something(const std::string& listed_dir) {
  std::string pattern = listed_dir;
  if (listed_dir.empty() || os::is_directory(listed_dir)) {
    const char last = listed_dir.empty() ? '\\' : listed_dir.back();
    pattern = last == '\\' || last == '/' ? listed_dir + "*" : listed_dir + "\\*";
  }
  return !first_match(pattern, kFilesAndDirectories).empty();
}

// A listing the interpreter could not write whole must never become a
// screen, nor an empty list that deletes the published ones. Our interpreter
// says so by its exit status; any interpreter's listing also shows it: DIR
// ends every name with CR LF, so a listing cut short by a full disk ends
// inside a line, or holds nothing although the directory holds names. (Only
// a cut that falls exactly after a line end needs the status.)
void check_listing_complete(int status, FileNumber raw, const std::string& listed_dir) {
  const bool complete = status != kOutputNotWritten && ends_in_crlf(raw) &&
                        !(at_end_of_file(raw) && lists_something(listed_dir));
  if (complete) return;
  at(Location::kListingCommand);
  raise_run_error(ErrorNumber::kDiskFull);
}

}  // namespace

bool is_work_file(const std::string& name) {
  const std::string upper = upper_case(name);
  return text_equal(upper, upper_case(kRawList)) || text_equal(upper, upper_case(kFilteredList));
}

bool build_file_list(const std::string& listed_dir) {
  at(Location::kListingSource);
  check_listing_source(listed_dir);

  at(Location::kListingCommand);
  const std::string command =
      concat(concat("DIR ", literal_name(listed_dir)), " /B /O > " + kRawList);
  const int status = run_command(command);

  at(Location::kListingOpenRaw);
  const FileNumber raw = next_free_file();
  open_for_reading(raw, kRawList);
  check_listing_complete(status, raw, listed_dir);

  at(Location::kListingOpenFiltered);
  const FileNumber filtered = next_free_file();
  open_for_writing(filtered, kFilteredList);

  // One line at a time: the listing may hold any number of names.
  at(Location::kListingFilter);
  // One string serves every line, upper-cased where it stands.
  std::string line;
  while (!at_end_of_file(raw)) {
    read_line_into(raw, line);
    for (char& c : line) c = upper_case_byte(c);
    if (is_index_name(line)) continue;
    write_line(filtered, line);
  }
  flush_file(filtered);

  at(Location::kListingLength);
  const bool list_empty = file_length(filtered) == 0;

  close_file(filtered);
  close_file(raw);

  at(Location::kListingDeleteRaw);
  delete_matching(kRawList);
  return list_empty;
}

}  // namespace filescreens
