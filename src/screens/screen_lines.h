// The text of every kind of line of a display screen (without its line
// end), in the PCBoard @-code convention: "@X" and two colour digits set the
// colours, "@CLS@" clears the caller's screen, "@PAUSE@" waits for a key.
// The band is 79 columns; colour texts and titles are inserted as they stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/config.h"

namespace filescreens {

enum class ScreenKind { kBulletin, kLogon };

// "@CLS@" and one CR: in the file it ends with CR CR LF.
std::string clear_line();
// The date and time of writing (texts of 10 and 8 characters).
std::string stamp_line(const std::string& date, const std::string& time);
// 79 equals signs in the rule colour.
std::string rule_line(const Config& config);
// 79 blanks: foreground "F" on the bulletin, the title colour on the logon screen.
std::string band_line(const Config& config, ScreenKind kind);
// Ten blanks, the title and a fill of blanks to 79 columns; the bulletin
// repeats its colour code before the fill. A long title is never cut.
std::string title_line(const Config& config, ScreenKind kind);
// The band line when banner_title is exactly "NONE", else the title line.
std::string banner_line(const Config& config, ScreenKind kind);
// Twenty blanks, the name and a fill of blanks to 79 columns, never cut.
// Each "@" of the name that opens a display code ("@X" and two colour digits, or
// "@" and letters, digits, ":", "#" or "-" up to the next "@") is written as "?".
std::string entry_row(const Config& config, const std::string& name);
// "@X", the colours and the twenty blanks that every entry row starts with.
std::string entry_row_start(const Config& config);
// An entry row in parts, for a writer that puts them straight into its
// file's buffer: the start, the name as shown (in scratch when it holds an
// "@") and the blanks after it. A row too long for a string is run error 15.
struct EntryRow {
  std::string_view start;
  std::string_view name;
  std::size_t blanks = 0;
};
EntryRow entry_row_parts(const std::string& start, const std::string& name, std::string& scratch);
std::string closing_line();

}  // namespace filescreens
