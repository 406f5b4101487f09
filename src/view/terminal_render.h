// The screen as bytes for a terminal: ANSI colours for the @X codes, the
// CP437 glyphs in UTF-8, and line breaks where an 80-column screen wraps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace filescreens::view {

// kScreen: the output is an interactive terminal that stops at each @PAUSE@,
// so @CLS@ really clears it. kLog: anything else (a pipe, a file, or a
// terminal that does not stop); @CLS@ and @PAUSE@ become marker lines so
// nothing the caller saw is wiped before it can be read.
enum class TerminalMode { kScreen, kLog };

struct TerminalText {
  std::string bytes;
  // kScreen only: offsets into bytes, each right after a pause marker, where
  // the viewer waits for a key before writing on.
  std::vector<std::size_t> pauses;
};

// The whole screen file rendered; the output always ends with the colours reset.
TerminalText render_for_terminal(const std::string& screen, TerminalMode mode);

}  // namespace filescreens::view
