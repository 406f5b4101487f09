#include "view/screen_codes.h"

namespace filescreens::view {
namespace {

constexpr char kClearCode[] = "@CLS@";
constexpr char kPauseCode[] = "@PAUSE@";

bool starts_with_at(std::string_view text, std::size_t pos, std::string_view code) {
  return text.compare(pos, code.size(), code) == 0;
}

// The value of an upper-case hex digit, or -1: the codes are written in upper
// case, so "@X1f" is not a colour change and stays on the screen as text.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Step simple(StepKind kind, std::size_t length) {
  return Step{kind, length, 0, Colours{}};
}

Step at_sign_step(std::string_view screen, std::size_t pos) {
  if (pos + 3 < screen.size() && screen[pos + 1] == 'X') {
    const int back = hex_digit(screen[pos + 2]);
    const int fore = hex_digit(screen[pos + 3]);
    if (back >= 0 && fore >= 0) {
      return Step{StepKind::kColours, 4, 0,
                  Colours{static_cast<std::uint8_t>(back), static_cast<std::uint8_t>(fore)}};
    }
  }
  if (starts_with_at(screen, pos, kClearCode)) return simple(StepKind::kClear, 5);
  if (starts_with_at(screen, pos, kPauseCode)) return simple(StepKind::kPause, 7);
  return Step{StepKind::kGlyph, 1, '@', Colours{}};
}

// The longest code, "@PAUSE@": a step is settled by at most this many bytes.
constexpr std::size_t kLongestCode = sizeof kPauseCode - 1;

bool is_prefix_of(std::string_view rest, std::string_view code) {
  return rest.size() < code.size() && code.compare(0, rest.size(), rest) == 0;
}

}  // namespace

bool may_continue(std::string_view rest) {
  if (rest.empty() || rest.size() >= kLongestCode) return false;
  if (rest[0] == '\r') return rest.size() == 1;
  if (rest[0] != '@') return false;
  if (is_prefix_of(rest, kClearCode) || is_prefix_of(rest, kPauseCode)) return true;
  // "@X" and up to one hex digit: the colour code may still be completed.
  return rest.size() < 4 && (rest.size() < 2 || rest[1] == 'X') &&
         (rest.size() < 3 || hex_digit(rest[2]) >= 0);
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
