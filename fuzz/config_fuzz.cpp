// Fuzz target: the configuration reader over arbitrary file contents (CR,
// LF, CR LF, Ctrl-Z, NUL, no line end, lines past the string limit), and
// clean_line over arbitrary lines, both against plain models of their rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config.h"
#include "fuzz_support.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

// LF bytes taken off both ends, then CR bytes, one byte at a time.
std::string model_clean_line(const std::string& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  for (const char c : {'\n', '\r'}) {
    while (first < last && s[first] == c) ++first;
    while (first < last && s[last - 1] == c) --last;
  }
  return s.substr(first, last - first);
}

void check_config(const std::string& bytes) {
  fuzz::write_scratch(bytes);
  // A file without a CR in its data (up to a Ctrl-Z) has LF line ends.
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  const char line_end = data.find('\r') == std::string::npos ? '\n' : '\r';
  const fuzz::LinesRead expected = fuzz::model_lines(bytes, line_end, kConfigLines);

  fuzz::LinesRead got;
  try {
    const Config c = read_config(fuzz::scratch_file());
    for (const ConfigField& field : kConfigFields) got.lines.push_back(c.*field.value);
  } catch (const RunError& error) {
    got.error = error.number;
    fuzz::check(error.location == static_cast<std::int32_t>(Location::kConfigRead),
                "a bad configuration file is reported while reading it");
  }
  // The run frame closes what a failed run left open.
  close_all_files();
  fuzz::check(next_free_file() == 1, "no file stays open");

  fuzz::LinesRead cleaned = expected;
  if (cleaned.error != 0) cleaned.lines.clear();
  for (std::string& line : cleaned.lines) line = model_clean_line(line);
  fuzz::check(got == cleaned, "the nine values follow the line rules and clean_line");
}

}  // namespace
}  // namespace filescreens

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filescreens;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::check(clean_line(bytes) == model_clean_line(bytes), "clean_line strips LF, then CR");
  check_config(bytes);
  return 0;
}
