// Fuzz target: the DOS pattern matcher against a slow reference matcher that
// follows the documented rules literally, and the pattern splitter.
//
// The input is a pattern and a name separated by the first NUL byte (a name
// holds no NUL); without one, the whole input is matched against itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/dos_pattern.h"

namespace filescreens {
namespace {

bool same_letter(char a, char b) {
  const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return fold(a) == fold(b);
}

// One part of a pattern against one part of a name, from the positions p and
// n on: "*" takes the rest of the part, "?" one character or, at the end of
// the part, none; any other character itself, letter case ignored.
bool part_matches_from(const std::string& pattern, std::size_t p, const std::string& part,
                       std::size_t n) {
  if (p == pattern.size()) return n == part.size();
  if (pattern[p] == '*') return true;
  if (pattern[p] == '?') {
    return n == part.size() ? part_matches_from(pattern, p + 1, part, n)
                            : part_matches_from(pattern, p + 1, part, n + 1);
  }
  return n < part.size() && same_letter(pattern[p], part[n]) &&
         part_matches_from(pattern, p + 1, part, n + 1);
}

// Splits at the last dot by walking back from the end.
void split_last_dot(const std::string& s, std::string& base, std::string& extension,
                    bool& has_dot) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] == '.') {
      base = s.substr(0, i);
      extension = s.substr(i + 1);
      has_dot = true;
      return;
    }
  }
  base = s;
  extension.clear();
  has_dot = false;
}

bool reference_matches(const std::string& pattern, const std::string& name) {
  bool wild = false;
  for (const char c : pattern) wild = wild || c == '*' || c == '?';
  if (!wild) return pattern == name;
  if (pattern == "*" || pattern == "*.*") return true;
  std::string pattern_base, pattern_ext, name_base, name_ext;
  bool pattern_dot = false, name_dot = false;
  split_last_dot(pattern, pattern_base, pattern_ext, pattern_dot);
  split_last_dot(name, name_base, name_ext, name_dot);
  if (!part_matches_from(pattern_base, 0, name_base, 0)) return false;
  if (!pattern_dot) return name_ext.empty();
  return part_matches_from(pattern_ext, 0, name_ext, 0);
}

void check_split(const std::string& pattern) {
  const PatternParts parts = split_pattern(pattern);
  fuzz::check(parts.name.find_first_of("\\/") == std::string::npos,
              "the last component holds no separator");
  fuzz::check(parts.dir.empty() || parts.dir.back() == '\\' || parts.dir.back() == '/',
              "the directory part ends with a separator");
  const std::string whole = parts.dir + parts.name;
  fuzz::check(whole.compare(0, pattern.size(), pattern) == 0,
              "the directory and the name hold the pattern");
  const std::string added = whole.substr(pattern.size());
  fuzz::check(added.empty() || added == "*.*" || added == "\\*.*", "only *.* is added");
}

}  // namespace
}  // namespace filescreens

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filescreens;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string pattern = input.substr(0, nul);
  const std::string name = nul == std::string::npos ? pattern : input.substr(nul + 1);
  fuzz::check(name_matches(pattern, name) == reference_matches(pattern, name),
              "the matcher agrees with the reference");
  check_split(pattern);
  return 0;
}
