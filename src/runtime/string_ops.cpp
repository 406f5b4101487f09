/*
 * Cuts, joins and compares strings by byte value, raising run errors for bad arguments; line
 * cleaning is built from the two strip functions, which return an empty string when every byte is
 * in the set.
 */
#include "runtime/string_ops.h"

#include "runtime/run_error.h"

namespace filescreens {
namespace {

constexpr ErrorNumber kInvalidArgument = ErrorNumber::kInvalidCall;

}  // namespace

void check_text_length(std::size_t length) {
  if (length > kMaxTextLength) raise_run_error(ErrorNumber::kTextTooLong);
}

std::string concat(const std::string& a, const std::string& b) {
  // Checked before joining, so an oversized string is never built: 32,750 bytes pass, 32,751
  // raise.
  check_text_length(a.size() + b.size());
  return a + b;
}

bool text_equal(const std::string& a, const std::string& b) {
  return a == b;
}

int text_length(const std::string& s) {
  return static_cast<int>(s.size());
}

std::string left_part(const std::string& s, int n) {
  // Must precede the cast, which would turn -1 into a huge count and return all of s.
  if (n < 0) raise_run_error(kInvalidArgument);
  return s.substr(0, static_cast<std::size_t>(n));
}

std::string strip_left(const std::string& s, const std::string& set) {
  if (set.empty()) return s;
  const auto first = s.find_first_not_of(set);
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string strip_right(const std::string& s, const std::string& set) {
  if (set.empty()) return s;
  const auto last = s.find_last_not_of(set);
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

std::string clean_line(const std::string& s) {
  // Most lines have nothing to strip: no LF or CR at either end.
  const auto is_line_end = [](char c) { return c == '\n' || c == '\r'; };
  if (s.empty() || (!is_line_end(s.front()) && !is_line_end(s.back()))) return s;
  const std::string lf = char_text(10);
  const std::string cr = char_text(13);
  // The order matters: "a\r\n" becomes "a", but "a\n\r" becomes "a\n", because the CR still covers
  // the LF when LFs are stripped.
  return strip_right(strip_left(strip_right(strip_left(s, lf), lf), cr), cr);
}

void clean_line_in_place(std::string& s) {
  const auto is_line_end = [](char c) { return c == '\n' || c == '\r'; };
  if (!s.empty() && (is_line_end(s.front()) || is_line_end(s.back()))) s = clean_line(s);
}

std::string char_text(int code) {
  if (code < 0 || code > 255) raise_run_error(kInvalidArgument);
  // Codes above 127 may be negative as a char but keep their byte value.
  return std::string(1, static_cast<char>(code));
}

}  // namespace filescreens
