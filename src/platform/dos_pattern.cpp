/*
 * Splits a pattern into directory and last component, and tests entry names and kinds for a
 * search. A pattern without wildcards is compared as the host compares names; with wildcards,
 * pattern and name are both cut at the last dot and part_matches runs on each half. The admits
 * overloads judge an entry's kind only, independently of its name.
 */
#include "platform/dos_pattern.h"

#include "platform/letter_case.h"

namespace filescreens {
namespace {

// One part (name or extension) of a DOS pattern against the same part of a name.
bool part_matches(const std::string& pattern, const std::string& part) {
  std::size_t at = 0;
  for (const char p : pattern) {
    // What follows the star in its part is not looked at, so "*1" matches "README" too.
    if (p == '*') return true;
    if (p == '?') {
      if (at < part.size()) ++at;
      continue;
    }
    if (at == part.size() || ascii_upper_byte(p) != ascii_upper_byte(part[at])) return false;
    ++at;
  }
  return at == part.size();
}

struct NameParts {
  std::string base;
  std::string extension;
  bool has_dot;
};

NameParts split_at_last_dot(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {name, "", false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

}  // namespace

PatternParts split_pattern(const std::string& pattern) {
  std::string full = pattern;
  if (!full.empty() && full.back() == ':') full += '\\';
  // Runs after the colon step, so "C:" becomes "C:\" and then "C:\*.*".
  if (!full.empty() && (full.back() == '\\' || full.back() == '/')) full += "*.*";
  const std::size_t last = full.find_last_of("\\/");
  if (last == std::string::npos) return {"", full};
  return {full.substr(0, last + 1), full.substr(last + 1)};
}

bool has_wildcards(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

bool name_matches(const std::string& pattern, const std::string& name) {
  if (!has_wildcards(pattern)) return platform::names_equal(pattern, name);
  // Without this, "*" has no dot and would take only names without an extension.
  if (pattern == "*" || pattern == "*.*") return true;
  const NameParts want = split_at_last_dot(pattern);
  const NameParts have = split_at_last_dot(name);
  if (!part_matches(want.base, have.base)) return false;
  // A pattern without a dot matches names without an extension only.
  if (!want.has_dot) return have.extension.empty();
  return part_matches(want.extension, have.extension);
}

bool admits(const AttributeSet& set, const dos::DirEntry& entry) {
  return admits(set, dos::DirEntryView{entry.name, entry.directory, entry.hidden, entry.system});
}

bool admits(const AttributeSet& set, const dos::DirEntryView& entry) {
  if (set.volume_labels_only) return false;
  if (entry.directory && !set.directories) return false;
  if (entry.hidden && !set.hidden) return false;
  return !entry.system || set.system;
}

}  // namespace filescreens
