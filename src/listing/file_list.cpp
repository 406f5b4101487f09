#include "listing/file_list.h"

#include "runtime/commands.h"
#include "runtime/dos_pattern.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

const std::string kRawListing = "temp.dat";
const std::string kFilteredList = "temp2.dat";

bool is_index_name(const std::string& upper, const IndexNames& index_names) {
  for (const std::string& index_name : index_names) {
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

}  // namespace

bool build_file_list(const std::string& listed_dir, const IndexNames& index_names) {
  at(Location::kListingSource);
  check_listing_source(listed_dir);

  at(Location::kListingCommand);
  const std::string command =
      concat(concat("DIR ", literal_name(listed_dir)), " /B /O > " + kRawListing);
  run_command(command);

  at(Location::kListingOpenRaw);
  const FileNumber raw = next_free_file();
  open_for_reading(raw, kRawListing);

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
    if (is_index_name(line, index_names)) continue;
    write_line(filtered, line);
  }
  flush_file(filtered);

  at(Location::kListingLength);
  const bool list_empty = file_length(filtered) == 0;

  close_file(filtered);
  close_file(raw);

  at(Location::kListingDeleteRaw);
  delete_matching(kRawListing);
  return list_empty;
}

}  // namespace filescreens
