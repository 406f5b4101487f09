// The console: standard error. On a terminal it is cleared and drawn light
// grey on black; elsewhere (cron, pipes, logs) it is an 80-column screen whose
// rows are written out, each followed by "\n", as the cursor leaves them.
// Control codes and stray high bytes are drawn as their CP437 glyphs.
#pragma once

#include <string>

#include "runtime/run_error.h"

namespace filescreens {

// Where the console's cursor stands, and how it is drawn.
struct ConsoleState {
  bool terminal = false;
  int width = 80;
  int column = 1;
  bool coloured = false;  // the terminal was set to light grey on black
};

// The text in UTF-8 as the console shows it: valid UTF-8 as itself, every
// control code and stray byte as its CP437 glyph (pure).
std::string console_characters(const std::string& text);
// The bytes that show text at the cursor, moving the cursor (pure).
std::string render_console_text(ConsoleState& state, const std::string& text);
// The bytes that move the cursor to column 1 of the next row (pure).
std::string render_console_newline(ConsoleState& state);

void start_console();
// From now on the progress lines are left out: console_print and
// console_newline show nothing (a pending break still ends the run) and
// clear_screen clears nothing, nor does the interpreter show its messages.
// Reports and console_alert still appear.
void quiet_console();
bool console_is_quiet();
void clear_screen();
// A pending break request ends the run here (RunBreak); otherwise nothing.
void stop_on_break();
// Shows the text; a pending break request instead ends the run (RunBreak).
void console_print(const std::string& text);
void console_newline();
// Shows the text and ends its row, on a quiet console too: a line that says
// why the run cannot start (a usage error). A pending break ends the run.
void console_alert(const std::string& text);
// Shows "Error N at pgm-ctr: L" on a row of its own (after an empty row,
// unless the console is quiet), then the line in words as one line.
void report_run_error(const RunError& error, const std::string& words);
// Ends a row that holds text and restores the terminal's colours, if set.
void end_console();

}  // namespace filescreens
