/*
 * Classifies the bytes at one position as a step whose length moves the caller on; cut_steps asks
 * may_continue first, so a code split between pieces is not taken for text too early.
 */
#include "view/screen_codes.h"

#include "platform/display_codes.h"

namespace filescreens::view {
namespace {

bool starts_with_at(std::string_view text, std::size_t pos, std::string_view code) {
  // compare cuts the range at the end of text, so a truncated code is unequal, not read past.
  return text.compare(pos, code.size(), code) == 0;
}

Step simple(StepKind kind, std::size_t length) {
  return Step{kind, length, 0, Colours{}};
}

// The viewer acts on the three kinds of code that the tool's screens hold;
// any other "@" ("@X1f", "@HANGUP@") is drawn as text.
Step at_sign_step(std::string_view screen, std::size_t pos) {
  if (const auto digits = colour_code_at(screen, pos)) {
    return Step{
        StepKind::kColours, kColourCodeLength, 0,
        Colours{static_cast<std::uint8_t>(digits->back), static_cast<std::uint8_t>(digits->fore)}};
  }
  if (starts_with_at(screen, pos, kClearCode)) {
    return simple(StepKind::kClear, sizeof kClearCode - 1);
  }
  if (starts_with_at(screen, pos, kPauseCode)) {
    return simple(StepKind::kPause, sizeof kPauseCode - 1);
  }
  // Only the "@" is taken: "@X1f" becomes four glyphs, one step each.
  return Step{StepKind::kGlyph, 1, '@', Colours{}};
}

}  // namespace

bool may_continue(std::string_view rest) {
  // Taken now, a CR whose LF comes next would give kReturn and kLineFeed instead of one kLineEnd.
  if (rest.size() == 1 && rest[0] == '\r') return true;
  return may_become_code(rest);
}

Step next_step(std::string_view screen, std::size_t pos) {
  const char c = screen[pos];
  if (c == '@') return at_sign_step(screen, pos);
  if (c == '\r') {
    const bool line_end = pos + 1 < screen.size() && screen[pos + 1] == '\n';
    return line_end ? simple(StepKind::kLineEnd, 2) : simple(StepKind::kReturn, 1);
  }
  if (c == '\n') return simple(StepKind::kLineFeed, 1);
  return Step{StepKind::kGlyph, 1, static_cast<unsigned char>(c), Colours{}};
}

}  // namespace filescreens::view
