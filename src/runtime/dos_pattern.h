// DOS file-name patterns, shared by the command interpreter and the file
// probes of the system. A pattern is a directory part followed by a last
// component; only the last component may hold the wildcards "*" and "?".
#pragma once

#include <string>

#include "runtime/os.h"

namespace filescreens {

struct PatternParts {
  std::string dir;   // up to and including the last "\" or "/"; "" is the current directory
  std::string name;  // the last component, the one matched against entry names
};

// Splits a pattern. One that ends in "\", "/" or ":" means every file there
// ("*.*" is added; a trailing ":" also gets a "\", as this host has no drives).
PatternParts split_pattern(const std::string& pattern);

bool has_wildcards(const std::string& name);

// Whether an entry name matches the last component of a pattern. A name
// without wildcards matches only a name the host takes as the same one
// (os::names_equal). With wildcards the DOS rules apply, letter case ignored:
// the name part (before the last ".") and the extension are matched apart,
// "*" stands for the rest of its part, "?" for one character or for none at
// the end of a part; "*" and "*.*" match every name.
bool name_matches(const std::string& pattern, const std::string& name);

// The entries a search by pattern finds unless more are admitted: neither a
// directory, nor hidden, nor a system entry. Read-only files are normal files.
bool is_normal_file(const os::DirEntry& entry);

}  // namespace filescreens
