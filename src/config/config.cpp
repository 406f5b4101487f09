/*
 * Reads the configuration file by position into Config, driven by the kConfigFields table, whose
 * order is checked at compile time. Opening and reading each set their location first, and the
 * lines are cleaned only after the file is closed.
 */
#include "config/config.h"

#include <vector>

#include "runtime/error_sentences.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

constexpr bool lines_in_file_order() {
  for (int i = 0; i < kConfigLines; ++i) {
    if (kConfigFields[i].line != i + 1) return false;
    for (int j = 0; j < i; ++j) {
      if (kConfigFields[j].value == kConfigFields[i].value) return false;
    }
  }
  return true;
}
static_assert(lines_in_file_order(), "line N is kConfigFields[N - 1], each member once");

}  // namespace

Config read_config(const std::string& path) {
  set_current_location(Location::kConfigOpen);
  note_config_file(path);
  const FileNumber file = next_free_file();
  open_for_reading(file, path);

  set_current_location(Location::kConfigRead);
  // The line ends must be settled before the first read_line, since where each line starts depends
  // on where the one before it ended.
  if (!data_holds_cr(file)) use_lf_line_ends(file);
  Config config;
  for (const ConfigField& field : kConfigFields) config.*field.value = read_line(file);
  close_file(file);
  std::vector<std::string> lines;
  for (const ConfigField& field : kConfigFields) {
    std::string& value = config.*field.value;
    lines.push_back(value = clean_line(value));
  }
  note_config_lines(lines);
  return config;
}

}  // namespace filescreens
