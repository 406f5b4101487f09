#include "view/terminal_render.h"

#include <utility>

#include "platform/cp437.h"

namespace filescreens::view {
namespace {

constexpr char kReset[] = "\x1b[0m";
constexpr char kClearScreen[] = "\x1b[2J\x1b[H";

// ANSI colour numbers of the PC colours 0 to 7 (the PC orders blue before
// red, ANSI the other way round); 8 to 15 are the bright forms of the same.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ansi_background(int pc) {
  return (pc < 8 ? 40 : 100) + kAnsiOfPc[pc % 8];
}
int ansi_foreground(int pc) {
  return (pc < 8 ? 30 : 90) + kAnsiOfPc[pc % 8];
}

std::string select_colours(Colours colours) {
  return "\x1b[" + std::to_string(ansi_background(colours.back)) + ";" +
         std::to_string(ansi_foreground(colours.fore)) + "m";
}

// Colours are sent lazily, just before the next glyph, and taken back before
// each line break, so a coloured background never bleeds into the rest of a
// row or into a row the terminal scrolls in.
using Writer = TerminalRendering;

void reset_colours(Writer& w) {
  if (w.shown) w.text.bytes += kReset;
  w.shown.reset();
}

void break_line(Writer& w) {
  reset_colours(w);
  w.text.bytes += w.mode == TerminalMode::kText ? "\n" : "\r\n";
  w.column = 0;
  w.row_used = false;
}

void draw_glyph(Writer& w, unsigned char byte) {
  if (w.colouring == Colouring::kAnsi && w.wanted != w.shown) {
    w.text.bytes += w.wanted ? select_colours(*w.wanted) : std::string(kReset);
    w.shown = w.wanted;
  }
  append_utf8(w.text.bytes, cp437_glyph(byte));
  w.row_used = true;
  if (++w.column == kScreenColumns) break_line(w);
}

// A lone LF keeps the column: the new row is padded with blanks up to it.
void line_feed(Writer& w) {
  const int column = w.column;
  break_line(w);
  w.text.bytes.append(static_cast<std::size_t>(column), ' ');
  w.column = column;
}

// Text cannot go back over a row, so there a CR after something on the row
// ends it.
void carriage_return(Writer& w) {
  if (w.mode == TerminalMode::kText) {
    if (w.row_used || w.column > 0) break_line(w);
    return;
  }
  w.text.bytes += '\r';
  w.column = 0;
}

// A marker takes a row of its own, after whatever the current row shows.
void marker_line(Writer& w, const char* marker) {
  if (w.row_used || (w.column > 0 && w.mode == TerminalMode::kText)) {
    break_line(w);
  } else if (w.column > 0) {
    w.text.bytes += '\r';
  }
  reset_colours(w);
  w.text.bytes += marker;
  break_line(w);
}

void clear(Writer& w) {
  if (w.mode != TerminalMode::kScreen) return marker_line(w, kClearMarker);
  reset_colours(w);
  w.text.bytes += kClearScreen;
  w.column = 0;
  w.row_used = false;
}

// On a screen the marker stands at the cursor while the viewer waits and is
// then wiped, with the cursor back where it was, as the board's prompt is.
// A marker that would run past the last column (and wrap, so that wiping it
// would leave its start and put the cursor a row too low) stands at the start
// of the next row instead, and the cursor goes back up after the key.
void pause(Writer& w) {
  if (w.mode != TerminalMode::kScreen) return marker_line(w, kPauseMarker);
  reset_colours(w);
  const std::string back_to_column = "\x1b[" + std::to_string(w.column + 1) + "G";
  const int marker_length = static_cast<int>(sizeof kPauseMarker - 1);
  if (w.column + marker_length <= kScreenColumns) {
    w.text.bytes += kPauseMarker;
    w.text.pauses.push_back(w.text.bytes.size());
    w.text.bytes += back_to_column + "\x1b[K";
  } else {
    w.text.bytes += std::string("\r\n") + kPauseMarker;
    w.text.pauses.push_back(w.text.bytes.size());
    w.text.bytes += "\r\x1b[K\x1b[A" + back_to_column;
  }
}

void apply(Writer& w, const Step& step) {
  switch (step.kind) {
    case StepKind::kGlyph:
      return draw_glyph(w, step.byte);
    case StepKind::kColours:
      w.wanted = step.colours;
      return;
    case StepKind::kClear:
      return clear(w);
    case StepKind::kPause:
      return pause(w);
    case StepKind::kLineEnd:
      return break_line(w);
    case StepKind::kReturn:
      return carriage_return(w);
    case StepKind::kLineFeed:
      return line_feed(w);
  }
}

}  // namespace

TerminalRendering start_rendering(TerminalMode mode, Colouring colouring) {
  return TerminalRendering{mode, colouring, {}, {}, 0, false, std::nullopt, std::nullopt};
}

void render_piece(TerminalRendering& r, std::string_view piece) {
  cut_steps(r.cutter, piece, false, [&r](const Step& step) { apply(r, step); });
}

void finish_rendering(TerminalRendering& r) {
  cut_steps(r.cutter, {}, true, [&r](const Step& step) { apply(r, step); });
  if (r.row_used || r.column > 0) break_line(r);
  if (r.colouring == Colouring::kAnsi) r.text.bytes += kReset;
}

TerminalText render_for_terminal(const std::string& screen, TerminalMode mode,
                                 Colouring colouring) {
  TerminalRendering r = start_rendering(mode, colouring);
  render_piece(r, screen);
  finish_rendering(r);
  return std::move(r.text);
}

}  // namespace filescreens::view
