// The grammar of the PCBoard @-codes that screens are written in, in one
// place for the screen writers, the viewer and the configuration check:
// "@X" and two colour digits (background, then foreground) set the colours,
// "@CLS@" clears the caller's screen, "@PAUSE@" waits for a key, and the
// board acts on any other word between two "@"s ("@HANGUP@", "@DELAY:99@").
// A colour digit is 0 to 9 or an upper-case A to F, as the screens write
// them: "@X1f" sets no colour. Only the standard library is used here.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace filescreens {

inline constexpr char kClearCode[] = "@CLS@";
inline constexpr char kPauseCode[] = "@PAUSE@";
// "@X" and the two digits.
inline constexpr std::size_t kColourCodeLength = 4;

// The two colours of a colour code, 0 to 15 each.
struct ColourDigits {
  int back;
  int fore;
};

// The value of a colour digit (0 to 15), or -1 for any other byte.
int colour_digit_value(char c);
bool is_colour_digit(char c);

// The colours of the colour code that starts at pos, when a whole one does.
std::optional<ColourDigits> colour_code_at(std::string_view text, std::size_t pos);

// True when the "@" at pos opens a code the board would act on: a colour
// code, or letters, digits, ":", "#" or "-" closed by the next "@".
bool opens_display_code(std::string_view text, std::size_t pos);

// True when text, shorter than a whole colour code, "@CLS@" or "@PAUSE@",
// is the start of one, so more bytes could still complete it ("@X1", "@PAU").
bool may_become_code(std::string_view text);

}  // namespace filescreens
