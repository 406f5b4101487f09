// Reading a display file in the @-code convention as a sequence of steps:
// a character to draw, a colour change, a clear, a pause or a cursor move.
// Both renderings of the viewer (terminal and HTML) walk these steps, also
// for a file that arrives in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace filescreens::view {

// The width of the caller's screen; a line that reaches it wraps.
inline constexpr int kScreenColumns = 80;

// What the viewer shows where the board waits for a key, and (when the
// output cannot really be cleared) where the caller's screen was cleared.
inline constexpr char kPauseMarker[] = "(press any key)";
inline constexpr char kClearMarker[] = "(screen cleared)";

// A pair of PC colour numbers, 0 to 15 each.
struct Colours {
  std::uint8_t back = 0;
  std::uint8_t fore = 7;
};

inline bool operator==(Colours a, Colours b) {
  return a.back == b.back && a.fore == b.fore;
}
inline bool operator!=(Colours a, Colours b) {
  return !(a == b);
}

enum class StepKind {
  kGlyph,     // one byte drawn as its CP437 glyph
  kColours,   // "@X" and two colour digits
  kClear,     // "@CLS@"
  kPause,     // "@PAUSE@"
  kLineEnd,   // CR LF: back to column 1 of the next row
  kReturn,    // a lone CR: back to column 1 of the same row
  kLineFeed,  // a lone LF: down one row, same column
};

struct Step {
  StepKind kind;
  std::size_t length;  // bytes of the file this step takes
  unsigned char byte;  // kGlyph: the byte
  Colours colours;     // kColours: the new colours
};

// The step that starts at pos (pos < screen.size()). Anything that is not a
// complete code, such as "@X1" at the end or "@x1f", is drawn as text.
Step next_step(std::string_view screen, std::size_t pos);

// True when the bytes at the end of what has arrived could be the start of a
// longer code ("@X1", "@PAU", a CR before its LF), so their step waits for
// the next piece.
bool may_continue(std::string_view rest);

// A screen read in pieces: the bytes of a code cut by the end of a piece
// wait here for the next one (at most six bytes).
struct StepCutter {
  std::string pending;
};

// Calls on_step(step) for each step of what has arrived that is complete;
// at_end says that piece is the last one, so nothing waits any more.
template <typename OnStep>
void cut_steps(StepCutter& cutter, std::string_view piece, bool at_end, OnStep&& on_step) {
  std::string_view text = piece;
  if (!cutter.pending.empty()) {
    cutter.pending.append(piece);
    text = cutter.pending;
  }
  std::size_t pos = 0;
  while (pos < text.size() && (at_end || !may_continue(text.substr(pos)))) {
    const Step step = next_step(text, pos);
    on_step(step);
    pos += step.length;
  }
  if (text.data() == cutter.pending.data()) {
    cutter.pending.erase(0, pos);
  } else {
    cutter.pending.assign(text.substr(pos));
  }
}

}  // namespace filescreens::view
