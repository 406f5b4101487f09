#include "config/config.h"

#include <vector>

#include "runtime/error_sentences.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {

Config read_config(const std::string& path) {
  at(Location::kConfigOpen);
  note_config_file(path);
  const FileNumber file = next_free_file();
  open_for_reading(file, path);

  at(Location::kConfigRead);
  if (!data_holds_cr(file)) use_lf_line_ends(file);
  Config config;
  std::string* const values[] = {
      &config.display_dir, &config.bulletin_file, &config.logon_file,
      &config.listed_dir,  &config.banner_title,  &config.back_color,
      &config.rule_color,  &config.title_color,   &config.entry_color,
  };
  for (std::string* value : values) *value = read_line(file);
  close_file(file);
  std::vector<std::string> lines;
  for (std::string* value : values) lines.push_back(*value = clean_line(*value));
  note_config_lines(lines);
  return config;
}

}  // namespace filescreens
