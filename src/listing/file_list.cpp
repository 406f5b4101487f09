#include "listing/file_list.h"

#include "runtime/commands.h"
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

}  // namespace

bool build_file_list(const std::string& listed_dir, const IndexNames& index_names) {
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
  while (!at_end_of_file(raw)) {
    const std::string upper = upper_case(read_line(raw));
    if (is_index_name(upper, index_names)) continue;
    write_text(filtered, upper);
    end_line(filtered);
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
