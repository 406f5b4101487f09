// The letter case of the system's bytes: a to z, and seven letters of code
// page 437, as DOS upper-cases them, and a to z alone where bytes above 0x7F
// belong to host names. Shared by the three programs.
#pragma once

#include <array>
#include <string>

namespace filescreens {

// a-z and seven code-page-437 letters to upper case; every other byte stays.
std::string upper_case(const std::string& s);

// a-z alone to upper case: the letter case that the interpreter's command
// words and the wildcards of a pattern ignore, where bytes above 0x7F are
// bytes of host names and must stay as they are. upper_case builds on it.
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

}  // namespace filescreens
