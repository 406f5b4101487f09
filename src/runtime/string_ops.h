// Byte-string operations of the system. A string holds 0 to 32,750 bytes of
// any value (NUL, CR and LF included); an operation whose result would grow
// past that raises run error 15, a bad count or code raises 5.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace filescreens {

constexpr std::size_t kMaxTextLength = 32750;

// Raises run error 15 when a string of this length would exceed the limit.
void check_text_length(std::size_t length);

std::string concat(const std::string& a, const std::string& b);
bool text_equal(const std::string& a, const std::string& b);
int text_length(const std::string& s);
// The first n bytes of s (all of s when n reaches its length); n < 0 is error 5.
std::string left_part(const std::string& s, int n);
// a-z and seven code-page-437 letters to upper case; every other byte stays.
std::string upper_case(const std::string& s);

// a-z alone to upper case: the letter case that the interpreter's command
// words and the wildcards of a pattern ignore, where bytes above 0x7F are
// parts of host names and must stay as they are. upper_case builds on it.
constexpr char ascii_upper_byte(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string ascii_upper(const std::string& s);

namespace detail {

// The upper-case form of every byte: a to z, and the seven code-page-437
// letters 0x84, 0x94, 0x81, 0x82, 0xA4, 0x86, 0x87. Made at compile time and
// kept here so that the byte-wise upper-casing of hot loops (sorting a
// directory) is a plain table look-up.
constexpr std::array<unsigned char, 256> make_upper_case_table() {
  constexpr unsigned char kCp437[][2] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
                                         {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80}};
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = static_cast<unsigned char>(ascii_upper_byte(static_cast<char>(byte)));
  }
  for (const auto& letter : kCp437) table[letter[0]] = letter[1];
  return table;
}

inline constexpr std::array<unsigned char, 256> kUpperCaseTable = make_upper_case_table();

}  // namespace detail

inline char upper_case_byte(char c) {
  return static_cast<char>(detail::kUpperCaseTable[static_cast<unsigned char>(c)]);
}

// s without the leading (trailing) bytes that occur anywhere in set.
std::string strip_left(const std::string& s, const std::string& set);
std::string strip_right(const std::string& s, const std::string& set);
// LF bytes stripped from both ends, then CR bytes.
std::string clean_line(const std::string& s);
// The same in place; a line without an LF or a CR at either end stays untouched.
void clean_line_in_place(std::string& s);
// The one-byte string of a code 0 to 255; any other code is error 5.
std::string char_text(int code);

}  // namespace filescreens
