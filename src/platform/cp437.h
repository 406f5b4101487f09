// The DOS code page 437: the glyph of every byte (control codes included, as
// the PC screen shows them) and the way back from Unicode, plus the UTF-8
// helpers that the console, the interpreter and the viewer share.
#pragma once

#include <cstddef>
#include <string>

namespace filescreens {

// The Unicode character that the PC screen shows for a byte.
char32_t cp437_glyph(unsigned char byte);
// The CP437 byte for a Unicode character; '?' when the code page lacks it.
char unicode_to_cp437(char32_t c);

void append_utf8(std::string& out, char32_t c);
// The length of the valid UTF-8 sequence that starts at pos, 0 when there is none.
std::size_t utf8_sequence_length(const std::string& s, std::size_t pos);
// The character of a valid sequence at pos (see utf8_sequence_length).
char32_t decode_utf8(const std::string& s, std::size_t pos, std::size_t length);

}  // namespace filescreens
