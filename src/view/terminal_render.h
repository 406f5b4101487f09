// The screen as bytes for a terminal: ANSI colours for the @X codes, the
// CP437 glyphs in UTF-8, and line breaks where an 80-column screen wraps.
// A file can be rendered piece by piece as it is read, in constant memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/screen_codes.h"

namespace filescreens::view {

// kScreen: the output is an interactive terminal that stops at each @PAUSE@,
// so @CLS@ really clears it. kLog: a terminal that does not stop (or output
// meant for one); @CLS@ and @PAUSE@ become marker lines so nothing the
// caller saw is wiped before it can be read. kText: a pipe or a file, the
// marker lines of kLog as plain text: rows end with LF alone, and no CR or
// cursor movement is written (a lone CR of the file ends the row).
enum class TerminalMode { kScreen, kLog, kText };

// kNone: without any colour code (colours off, or no terminal to show them).
enum class Colouring { kAnsi, kNone };

struct TerminalText {
  std::string bytes;
  // kScreen only: offsets into bytes, each right after a pause marker, where
  // the viewer waits for a key before writing on.
  std::vector<std::size_t> pauses;
};

// A rendering in progress. text holds what was rendered and not yet taken;
// the caller writes it out and empties it between pieces.
struct TerminalRendering {
  TerminalMode mode;
  Colouring colouring;
  TerminalText text;
  StepCutter cutter;
  int column = 0;
  bool row_used = false;          // something was drawn on the cursor's row
  std::optional<Colours> wanted;  // nothing: the terminal's own colours
  std::optional<Colours> shown;
};

TerminalRendering start_rendering(TerminalMode mode, Colouring colouring);
void render_piece(TerminalRendering& r, std::string_view piece);
// After the last piece: ends the last row and resets the colours.
void finish_rendering(TerminalRendering& r);

// The whole screen file rendered; the output always ends with the colours
// reset (kAnsi).
TerminalText render_for_terminal(const std::string& screen, TerminalMode mode,
                                 Colouring colouring = Colouring::kAnsi);

}  // namespace filescreens::view
