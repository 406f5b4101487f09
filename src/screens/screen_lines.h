// The text of every kind of line of a display screen (without its line
// end), in the PCBoard @-code convention: "@X" and two colour digits set the
// colours, "@CLS@" clears the caller's screen, "@PAUSE@" waits for a key.
// The band is 79 columns; colour texts and titles are inserted as they stand.
#pragma once

#include <string>

#include "run/config.h"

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
// Each "@" of the name that opens a display code ("@X" and two hex digits, or
// "@" and letters, digits, ":", "#" or "-" up to the next "@") is written as "?".
std::string entry_row(const Config& config, const std::string& name);
// "@X", the colours and the twenty blanks that every entry row starts with.
std::string entry_row_start(const Config& config);
// entry_row into row, whose room is used again for each name of a long list;
// start is entry_row_start, made once for the list.
void entry_row_into(std::string& row, const std::string& start, const std::string& name);
std::string closing_line();

}  // namespace filescreens
