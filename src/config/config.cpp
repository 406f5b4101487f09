/*
 * Reads the values in one pass into the fields of a Config, then cleans them once the file is
 * closed.
 */
#include "config/config.h"

#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {

Config read_config(const std::string& path) {
  at(Location::kConfigOpen);
  const FileNumber file = next_free_file();
  open_for_reading(file, path);

  at(Location::kConfigRead);
  if (!data_holds_cr(file)) use_lf_line_ends(file);
  Config config;
  // This order is the file format: swapping two pointers would swap the meaning of two lines in
  // existing files.
  std::string* const values[] = {
      &config.display_dir, &config.bulletin_file, &config.logon_file,
      &config.listed_dir,  &config.banner_title,  &config.back_color,
      &config.rule_color,  &config.title_color,   &config.entry_color,
  };
  for (std::string* value : values) *value = read_line(file);
  close_file(file);
  for (std::string* value : values) *value = clean_line(*value);
  return config;
}

}  // namespace filescreens
