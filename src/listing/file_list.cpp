#include "listing/file_list.h"

#include "runtime/commands.h"
#include "runtime/dos_pattern.h"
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
  run_command(command);

  at(Location::kListingOpenRaw);
  const FileNumber raw = next_free_file();
  open_for_reading(raw, kRawList);

  at(Location::kListingOpenFiltered);
  const FileNumber filtered = next_free_file();
  open_for_writing(filtered, kFilteredList);

  // One line at a time: the listing may hold any number of names.
  at(Location::kListingFilter);
  while (!at_end_of_file(raw)) {
    const std::string upper = upper_case(read_line(raw));
    if (is_index_name(upper)) continue;
    write_text(filtered, upper);
    end_line(filtered);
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
