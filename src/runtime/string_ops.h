// Byte-string operations of the system. A string holds 0 to 32,750 bytes of
// any value (NUL, CR and LF included); an operation whose result would grow
// past that raises run error 15, a bad count or code raises 5. The letter
// case, which raises nothing, is platform/letter_case.h's.
#pragma once

#include <cstddef>
#include <string>

#include "platform/letter_case.h"

namespace filescreens {

constexpr std::size_t kMaxTextLength = 32750;

// Raises run error 15 when a string of this length would exceed the limit.
void check_text_length(std::size_t length);

std::string concat(const std::string& a, const std::string& b);
bool text_equal(const std::string& a, const std::string& b);
int text_length(const std::string& s);
// The first n bytes of s (all of s when n reaches its length); n < 0 is error 5.
std::string left_part(const std::string& s, int n);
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
