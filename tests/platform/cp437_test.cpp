/*
 * Checks the code page 437 glyph mapping in both directions, and the UTF-8 helpers that measure
 * and append a sequence.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace filescreens {
namespace {

TEST(Cp437, GlyphsAndTheWayBack) {
  EXPECT_EQ(cp437_glyph(0x09), U'\u25CB');
  EXPECT_EQ(cp437_glyph(0x1B), U'\u2190');
  EXPECT_EQ(cp437_glyph('A'), U'A');
  EXPECT_EQ(cp437_glyph(0x7F), U'\u2302');
  EXPECT_EQ(cp437_glyph(0x8E), U'\u00C4');
  EXPECT_EQ(cp437_glyph(0xFF), U'\u00A0');
  // Two bytes sharing a glyph would fail here; the cast keeps 0x80 from comparing as -128 where
  // char is signed.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    EXPECT_EQ(static_cast<unsigned char>(unicode_to_cp437(cp437_glyph(byte))), byte) << byte;
  }
  EXPECT_EQ(unicode_to_cp437(U'\u4E2D'), '?');
}

TEST(Cp437, Utf8Sequences) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  // Length 0 marks a malformed sequence: a lone lead or continuation byte, an overlong "/" (C0
  // AF), the surrogate U+D800, a cut sequence, a value above U+10FFFF.
  const Case cases[] = {
      {"a", 1},
      {"\xC3\xA9", 2},
      {"\xE2\x94\x80", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xC3", 0},
      {"\x80", 0},
      {"\xC0\xAF", 0},
      {"\xED\xA0\x80", 0},
      {"\xE2\x94", 0},
      {"\xF5\x80\x80\x80", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_sequence_length(c.bytes, 0), c.length) << c.bytes;
  }
  std::string out;
  append_utf8(out, U'\u25CB');
  EXPECT_EQ(out, "\xE2\x97\x8B");
}

}  // namespace
}  // namespace filescreens
