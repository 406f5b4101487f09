#include "cmd/dir_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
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

// An entry as DIR sorts it: 16 bytes, so a big listing sorts in few cache
// lines. key holds the first 8 bytes of the upper-cased shown name (zeros
// after a shorter one), the first byte highest: most comparisons end there.
struct Record {
  std::uint64_t key = 0;
  std::uint32_t offset = 0;  // of the shown name in Listing::names
  std::uint16_t length = 0;
  bool directory = false;
  bool renamed = false;  // the host name differs from the shown one
};

// A listing as DIR shows it: every shown name side by side in one block, and
// the few host names that differ from theirs kept aside by offset.
struct Listing {
  std::string names;
  std::vector<Record> records;
  std::vector<std::pair<std::uint32_t, std::string>> host_names;  // ascending offset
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
bool shows_as_itself(std::string_view host_name) {
  for (const char c : host_name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7F) return false;
  }
  return true;
}

std::uint64_t sort_key(std::string_view shown) {
  std::uint64_t key = 0;
  for (std::size_t at = 0; at < 8; ++at) {
    const auto byte =
        at < shown.size() ? static_cast<unsigned char>(upper_case_byte(shown[at])) : 0;
    key = key << 8 | byte;
  }
  return key;
}

// DIR shows the normal files and the directories, never hidden or system entries.
void add_entry(Listing& listing, const os::DirEntryView& entry, const std::string& pattern) {
  if (entry.hidden || entry.system) return;
  if (pattern != "*" && !name_matches(pattern, std::string(entry.name))) return;
  Record record;
  record.offset = static_cast<std::uint32_t>(listing.names.size());
  record.directory = entry.directory;
  if (shows_as_itself(entry.name)) {
    listing.names.append(entry.name);
  } else {
    std::string host(entry.name);
    const std::string shown = display_name(host);
    listing.names.append(shown);
    record.renamed = shown != host;
    if (record.renamed) listing.host_names.emplace_back(record.offset, std::move(host));
  }
  const std::string_view shown(listing.names.data() + record.offset,
                               listing.names.size() - record.offset);
  // A host name is at most 255 bytes long, and its shown name no longer.
  record.length = static_cast<std::uint16_t>(shown.size());
  record.key = sort_key(shown);
  listing.records.push_back(record);
}

Listing read_listing(const Target& target) {
  Listing listing;
  os::visit_directory(target.dir, os::OnFailure::kEmpty, [&](const os::DirEntryView& entry) {
    add_entry(listing, entry, target.name);
  });
  return listing;
}

std::string_view shown_name(const Listing& listing, const Record& record) {
  return {listing.names.data() + record.offset, record.length};
}

std::string_view host_name(const Listing& listing, const Record& record) {
  if (!record.renamed) return shown_name(listing, record);
  const auto& aside = listing.host_names;
  const auto found =
      std::lower_bound(aside.begin(), aside.end(), record.offset,
                       [](const auto& kept, std::uint32_t offset) { return kept.first < offset; });
  return found->second;
}

// How a and b compare once upper-cased, byte by byte from at, without making
// the copies.
int compare_upper_cased(std::string_view a, std::string_view b, std::size_t at) {
  const std::size_t common = std::min(a.size(), b.size());
  for (; at < common; ++at) {
    const auto x = static_cast<unsigned char>(upper_case_byte(a[at]));
    const auto y = static_cast<unsigned char>(upper_case_byte(b[at]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// With /O the directories first, then the files, each group by upper-cased
// shown name, equal ones by host name; else directory order.
void put_in_order(Listing& listing, bool ordered) {
  if (!ordered) return;
  const auto listed_before = [&listing](const Record& x, const Record& y) {
    if (x.directory != y.directory) return x.directory;
    if (x.key != y.key) return x.key < y.key;
    // Equal keys: both names agree in their first 8 upper-cased bytes (or
    // are equal and shorter).
    const int by_name = compare_upper_cased(shown_name(listing, x), shown_name(listing, y), 8);
    if (by_name != 0) return by_name < 0;
    return host_name(listing, x) < host_name(listing, y);
  };
  std::sort(listing.records.begin(), listing.records.end(), listed_before);
}

std::string size_column(const Record& record, std::string_view host, const std::string& dir) {
  char column[32];
  if (record.directory) return "    <DIR>     ";
  std::snprintf(column, sizeof column, "%14llu",
                static_cast<unsigned long long>(os::file_size_of(dir + std::string(host))));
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
  Listing listing = read_listing(target);
  if (listing.records.empty()) fail("File Not Found");
  put_in_order(listing, options.ordered);
  for (const Record& record : listing.records) {
    if (!options.bare) {
      put(out, size_column(record, host_name(listing, record), target.dir));
      put(out, "  ");
    }
    put(out, shown_name(listing, record));
    put(out, "\r\n");
  }
  return 0;
}

}  // namespace filescreens::cmd
