// DOS file-name patterns, shared by the command interpreter and the file
// probes of the system. A pattern is a directory part followed by a last
// component; only the last component may hold the wildcards "*" and "?".
#pragma once

#include <string>

#include "platform/dos_rules.h"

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
// (platform::names_equal). With wildcards the DOS rules apply, letter case ignored:
// the name part (before the last ".") and the extension are matched apart,
// "*" stands for the rest of its part, "?" for one character or for none at
// the end of a part; "*" and "*.*" match every name.
bool name_matches(const std::string& pattern, const std::string& name);

// The entries a search by pattern takes. The normal files (neither a
// directory, nor hidden, nor a system entry; read-only files are normal files)
// always, and besides them those named here. A search for volume labels only
// takes nothing: this host has none.
struct AttributeSet {
  bool directories = false;
  bool hidden = false;
  bool system = false;
  bool volume_labels_only = false;
};

constexpr AttributeSet kNormalFiles{};
constexpr AttributeSet kFilesAndDirectories{true, false, false, false};

// Whether a search under set takes an entry of these kinds.
bool admits(const AttributeSet& set, const dos::DirEntry& entry);
bool admits(const AttributeSet& set, const dos::DirEntryView& entry);

}  // namespace filescreens
