/*
 * Recognises screen codes from the bytes alone, keeping no state and changing nothing. Whole codes
 * are tested at a given position, the colour code before a word closed by "@". For text that may
 * still grow, the bytes so far are compared with the start of each known code.
 */
#include "platform/display_codes.h"

namespace filescreens {
namespace {

constexpr char kColourCodeStart[] = "@X";

bool is_code_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' ||
         c == '#' || c == '-';
}

bool is_proper_prefix(std::string_view text, std::string_view code) {
  return text.size() < code.size() && code.compare(0, text.size(), text) == 0;
}

// True when text is shorter than a colour code and each of its bytes fits
// there: "@", "@X", or "@X" and one digit.
bool may_become_colour_code(std::string_view text) {
  if (text.size() >= kColourCodeLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The first two bytes must be "@X" and the third a colour digit, so "@X1" fits while "@Xg"
    // does not.
    const bool fits = i < 2 ? text[i] == kColourCodeStart[i] : is_colour_digit(text[i]);
    if (!fits) return false;
  }
  return true;
}

}  // namespace

int colour_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_colour_digit(char c) {
  return colour_digit_value(c) >= 0;
}

std::optional<ColourDigits> colour_code_at(std::string_view text, std::size_t pos) {
  // The length is tested first because the unsigned subtraction would wrap for text shorter than
  // four bytes.
  if (text.size() < kColourCodeLength || pos > text.size() - kColourCodeLength ||
      text.compare(pos, 2, kColourCodeStart) != 0) {
    return std::nullopt;
  }
  const int back = colour_digit_value(text[pos + 2]);
  const int fore = colour_digit_value(text[pos + 3]);
  if (back < 0 || fore < 0) return std::nullopt;
  return ColourDigits{back, fore};
}

bool opens_display_code(std::string_view text, std::size_t pos) {
  if (colour_code_at(text, pos)) return true;
  std::size_t end = pos + 1;
  while (end < text.size() && is_code_character(text[end])) ++end;
  // At least one character must lie between the two signs: "@@" opens nothing, nor does "@CLS" at
  // the end of the text.
  return end > pos + 1 && end < text.size() && text[end] == '@';
}

bool may_become_code(std::string_view text) {
  return !text.empty() && (is_proper_prefix(text, kClearCode) ||
                           is_proper_prefix(text, kPauseCode) || may_become_colour_code(text));
}

}  // namespace filescreens
