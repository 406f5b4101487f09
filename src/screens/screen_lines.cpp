#include "screens/screen_lines.h"

#include <initializer_list>
#include <string_view>

#include "platform/display_codes.h"
#include "runtime/string_ops.h"

namespace filescreens {
namespace {

constexpr int kCr = 13;
const std::string kTwentyBlanks(20, ' ');
const std::string kTwentyEquals(20, '=');
const std::string kTenBlanks(10, ' ');

// The band's run of 79, made from a run of 20: three copies and 19 more.
std::string run_of_79(const std::string& run_of_20) {
  return concat(concat(concat(run_of_20, run_of_20), run_of_20), left_part(run_of_20, 19));
}

// Blanks that bring a line to 79 columns; none when the text already fills it.
std::size_t fill(int count) {
  return count < 1 ? 0 : static_cast<std::size_t>(count);
}

// The pieces one after another, then that many blanks: one string, sized once.
// A line longer than a string may be is run error 15, as concat raises it.
std::string joined(std::initializer_list<std::string_view> pieces, std::size_t blanks = 0) {
  std::size_t length = blanks;
  for (const std::string_view piece : pieces) length += piece.size();
  check_text_length(length);
  std::string line;
  line.reserve(length);
  for (const std::string_view piece : pieces) line.append(piece);
  line.append(blanks, ' ');
  return line;
}

// Each "@" judged on the name as listed: one left as it stands never has a
// code after it, as only "@"s change and "?" is no code character.
std::string without_display_codes(const std::string& name) {
  std::string shown = name;
  for (std::size_t pos = name.find('@'); pos != std::string::npos; pos = name.find('@', pos + 1)) {
    if (opens_display_code(name, pos)) shown[pos] = '?';
  }
  return shown;
}

}  // namespace

std::string clear_line() {
  return concat(kClearCode, char_text(kCr));
}

std::string stamp_line(const std::string& date, const std::string& time) {
  return joined(
      {"@X0F        ", "@X0EThis screen compiled on date: @X0C", date, " @X0ETime: @X0C", time});
}

std::string rule_line(const Config& config) {
  return joined({"@X", config.back_color, config.rule_color, run_of_79(kTwentyEquals)});
}

std::string band_line(const Config& config, ScreenKind kind) {
  const std::string foreground = kind == ScreenKind::kBulletin ? "F" : config.title_color;
  return joined({"@X", config.back_color, foreground, run_of_79(kTwentyBlanks)});
}

std::string title_line(const Config& config, ScreenKind kind) {
  const std::string code = joined({"@X", config.back_color, config.title_color});
  const std::string repeated = kind == ScreenKind::kBulletin ? code : std::string();
  return joined({code, kTenBlanks, config.banner_title, repeated},
                fill(69 - text_length(config.banner_title)));
}

std::string banner_line(const Config& config, ScreenKind kind) {
  return text_equal(config.banner_title, kNoneMarker) ? band_line(config, kind)
                                                      : title_line(config, kind);
}

// Called once for every listed name: only a name holding an "@" is copied. Callers choose the
// names, and the board would act on a code in them ("@HANGUP@.ZIP" hangs up on everyone shown the
// screen), so each "@" that opens one is written as "?"; the name keeps its length and the row its
// width.
std::string entry_row_start(const Config& config) {
  return joined({"@X", config.back_color, config.entry_color, kTwentyBlanks});
}

EntryRow entry_row_parts(const std::string& start, const std::string& name, std::string& scratch) {
  EntryRow row{start, name, fill(59 - text_length(name))};
  check_text_length(start.size() + name.size() + row.blanks);
  if (name.find('@') != std::string::npos) {
    scratch = without_display_codes(name);
    row.name = scratch;
  }
  return row;
}

std::string entry_row(const Config& config, const std::string& name) {
  const std::string start = entry_row_start(config);
  std::string scratch;
  const EntryRow row = entry_row_parts(start, name, scratch);
  return joined({row.start, row.name}, row.blanks);
}

std::string closing_line() {
  return "@X0F@PAUSE@@CLS@";
}

}  // namespace filescreens
