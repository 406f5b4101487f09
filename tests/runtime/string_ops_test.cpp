/*
 * Checks the byte-string helpers against tables of inputs and expected results. Both upper-case
 * functions run over all 256 byte values, so a byte changed by mistake shows up as well as one
 * left alone. Bad arguments go through run_error_of, which gives the number of the error raised.
 * The tests share nothing but constants and can run in any order.
 */
#include "runtime/string_ops.h"

#include <gtest/gtest.h>

#include "support/run_error_test_util.h"

namespace filescreens {
namespace {

const std::string kLf = "\n";
const std::string kCr = "\r";

using test::run_error_of;

TEST(StringOps, StripBySetOfBytes) {
  struct Case {
    std::string s, set, left, right;
  };
  // The order of bytes in the set does not matter, an empty set strips nothing, and NUL is a byte
  // like the others.
  const Case cases[] = {
      {"\n\na\n", kLf, "a\n", "\n\na"},
      {"\n\n\n", kLf, "", ""},
      {"xyzab", "zyx", "ab", "xyzab"},
      {"abxyz", "zyx", "abxyz", "ab"},
      {" a ", "", " a ", " a "},
      {"", "abc", "", ""},
      {std::string("\0a\0", 3), std::string("\0", 1), std::string("a\0", 2), std::string("\0a", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strip_left(c.s, c.set), c.left) << c.s;
    EXPECT_EQ(strip_right(c.s, c.set), c.right) << c.s;
  }
}

// One pass for LF, then one for CR: "abc\r\n" loses both, but in "abc\n\r" the CR shields the LF
// from the first pass, so "abc\n" remains.
TEST(StringOps, CleanLineStripsLineFeedsBeforeCarriageReturns) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc\r\n", "abc"},
      {"abc\n\r", "abc\n"},
      {"\n\rabc", "abc"},
      {"\r\nabc", "\nabc"},
      {"\r\n", ""},
      {"\n\nabc\n", "abc"},
      {" a\tb\nc ", " a\tb\nc "},
      {"", ""},
      {"\rabc", "abc"},
      {"abc\n", "abc"},
      {"\n", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(clean_line(in), out) << in;
}

TEST(StringOps, UpperCaseKnowsSevenCodePageLetters) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string upper = upper_case(all);
  ASSERT_EQ(upper.size(), 256u);
  const std::pair<int, int> changed[] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
                                         {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80}};
  for (int b = 0; b < 256; ++b) {
    int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
    for (const auto& [lower, up] : changed) {
      if (b == lower) expected = up;
    }
    // Where char is signed, 0x8E would compare as -114 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(upper[b]), expected) << "byte " << b;
  }
}

// The interpreter's words and the wildcards of patterns: host names are
// UTF-8, so a byte above 0x7F (a continuation byte, say) must stay as it is.
TEST(StringOps, AsciiUpperChangesOnlyAToZ) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string upper = ascii_upper(all);
  ASSERT_EQ(upper.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(static_cast<unsigned char>(upper[b]), b >= 'a' && b <= 'z' ? b - 32 : b)
        << "byte " << b;
  }
}

TEST(StringOps, LengthLimitAndBadArguments) {
  // 32,000 + 750 is exactly the longest length allowed; one byte more is error 15.
  EXPECT_EQ(concat(std::string(32000, 'a'), std::string(750, 'b')).size(), 32750u);
  EXPECT_EQ(run_error_of([] { concat(std::string(32000, 'a'), std::string(751, 'b')); }), 15);
  EXPECT_EQ(left_part("abcde", 19), "abcde");
  EXPECT_EQ(left_part("abcde", 0), "");
  EXPECT_EQ(left_part("abcde", 2), "ab");
  EXPECT_EQ(run_error_of([] { left_part("abc", -1); }), 5);
  EXPECT_EQ(char_text(0), std::string(1, '\0'));
  EXPECT_EQ(run_error_of([] { char_text(256); }), 5);
  EXPECT_EQ(run_error_of([] { char_text(-1); }), 5);
}

TEST(StringOps, EqualityIsExact) {
  EXPECT_TRUE(text_equal("", ""));
  EXPECT_FALSE(text_equal("NONE", "none"));
  EXPECT_FALSE(text_equal("NONE", "NONE "));
  EXPECT_TRUE(text_equal(std::string("a\0b", 3), std::string("a\0b", 3)));
  // A comparison that stopped at the NUL would call these equal.
  EXPECT_FALSE(text_equal(std::string("a\0b", 3), "a"));
}

}  // namespace
}  // namespace filescreens
