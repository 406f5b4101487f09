#include "cmd/dir_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "cmd/file_commands.h"
#include "runtime/cp437.h"
#include "runtime/string_ops.h"

namespace filescreens::cmd {
namespace {

struct DirOptions {
  std::string path;
  bool bare = false;
  bool ordered = false;
};

// A listing as DIR shows it. Each entry's name has become the name DOS shows;
// the few host names that differ from it are kept aside, by entry index, so
// a big directory holds one string per name.
struct Shown {
  std::vector<os::DirEntry> entries;
  std::vector<std::pair<std::size_t, std::string>> host_names;  // ascending index
};

DirOptions read_options(const std::vector<Word>& args) {
  DirOptions options;
  bool have_path = false;
  for (const Word& word : args) {
    if (!word.is_switch) {
      if (have_path) fail("Too many parameters - " + word.text);
      options.path = word.text;
      have_path = true;
      continue;
    }
    for (const std::string& letter : switch_letters(word)) {
      if (letter == "B") {
        options.bare = true;
      } else if (letter == "O") {
        options.ordered = true;
      } else {
        fail("Invalid switch - /" + letter);
      }
    }
  }
  return options;
}

// The directory and the name pattern that a DIR path stands for.
Target dir_target(const std::string& path) {
  if (path.empty()) return {"", "*"};
  if (os::is_directory(path)) {
    const char last = path.back();
    return {last == '\\' || last == '/' ? path : path + "\\", "*"};
  }
  const PatternParts parts = split_pattern(path);
  return {parts.dir, parts.name};
}

// Bytes 0x20 to 0x7F show as themselves, so most names need no conversion.
bool shows_as_itself(const std::string& host_name) {
  for (const char c : host_name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7F) return false;
  }
  return true;
}

Shown shown_listing(std::vector<os::DirEntry> entries) {
  Shown shown;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    os::DirEntry& entry = entries[index];
    if (shows_as_itself(entry.name)) continue;
    std::string name = display_name(entry.name);
    if (name == entry.name) continue;
    shown.host_names.emplace_back(index, std::move(entry.name));
    entry.name = std::move(name);
  }
  shown.entries = std::move(entries);
  return shown;
}

const std::string& host_name_at(const Shown& shown, std::size_t index) {
  const auto& aside = shown.host_names;
  const auto found =
      std::lower_bound(aside.begin(), aside.end(), index,
                       [](const auto& kept, std::size_t i) { return kept.first < i; });
  return found != aside.end() && found->first == index ? found->second : shown.entries[index].name;
}

// How a and b compare once upper-cased, byte by byte, without making the copies.
int compare_upper_cased(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < common; ++at) {
    const auto x = static_cast<unsigned char>(upper_case_byte(a[at]));
    const auto y = static_cast<unsigned char>(upper_case_byte(b[at]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The entry indices in the order shown: with /O the directories first, then
// the files, each group by upper-cased shown name, equal ones by host name.
std::vector<std::uint32_t> shown_order(const Shown& shown, bool ordered) {
  std::vector<std::uint32_t> order(shown.entries.size());
  for (std::size_t index = 0; index < order.size(); ++index) {
    order[index] = static_cast<std::uint32_t>(index);
  }
  if (!ordered) return order;
  const auto listed_before = [&shown](std::uint32_t a, std::uint32_t b) {
    const os::DirEntry& x = shown.entries[a];
    const os::DirEntry& y = shown.entries[b];
    if (x.directory != y.directory) return x.directory;
    const int by_name = compare_upper_cased(x.name, y.name);
    if (by_name != 0) return by_name < 0;
    return host_name_at(shown, a) < host_name_at(shown, b);
  };
  std::sort(order.begin(), order.end(), listed_before);
  return order;
}

std::string size_column(const os::DirEntry& entry, const std::string& host_name,
                        const std::string& dir) {
  char column[32];
  if (entry.directory) return "    <DIR>     ";
  std::snprintf(column, sizeof column, "%14llu",
                static_cast<unsigned long long>(os::file_size_of(dir + host_name)));
  return column;
}

}  // namespace

std::string display_name(const std::string& host_name) {
  bool valid_utf8 = true;
  for (std::size_t at = 0; at < host_name.size() && valid_utf8;) {
    const std::size_t length = utf8_sequence_length(host_name, at);
    valid_utf8 = length > 0;
    at += length;
  }
  std::string shown;
  shown.reserve(host_name.size());
  for (std::size_t at = 0; at < host_name.size();) {
    const std::size_t length = valid_utf8 ? utf8_sequence_length(host_name, at) : 1;
    const char byte =
        valid_utf8 ? unicode_to_cp437(decode_utf8(host_name, at, length)) : host_name[at];
    shown += static_cast<unsigned char>(byte) < 0x20 ? '?' : byte;
    at += length;
  }
  return shown;
}

int run_dir(const std::vector<Word>& args, Output& out) {
  const DirOptions options = read_options(args);
  const Target target = dir_target(options.path);
  const Shown shown = shown_listing(listable_entries(target, Admit::kFilesAndDirectories));
  if (shown.entries.empty()) fail("File Not Found");
  const std::vector<std::uint32_t> order = shown_order(shown, options.ordered);
  for (const std::uint32_t index : order) {
    const os::DirEntry& entry = shown.entries[index];
    if (!options.bare) {
      put(out, size_column(entry, host_name_at(shown, index), target.dir));
      put(out, "  ");
    }
    put(out, entry.name);
    put(out, "\r\n");
  }
  return 0;
}

}  // namespace filescreens::cmd
