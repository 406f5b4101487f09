#include "cmd/dir_command.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "cmd/file_commands.h"
#include "platform/cp437.h"
#include "platform/exit_statuses.h"
#include "platform/letter_case.h"

namespace filescreens::cmd {
namespace {

struct DirOptions {
  std::vector<std::string> paths;  // none: the current directory
  bool bare = false;
  bool ordered = false;
};

// An entry as DIR sorts it, in 12 bytes, so that a big listing sorts in few
// cache lines and is held in little memory. The key is the first 8 bytes of
// the upper-cased shown name (zeros after a shorter one), the first byte
// highest: most comparisons end there. The rest of the name lives in
// Listing::rest, at the record's place.
struct Record {
  std::uint32_t key_high = 0;  // bytes 0 to 3
  std::uint32_t key_low = 0;   // bytes 4 to 7
  std::uint32_t place = 0;     // in Listing::rest; kFileBit set for a file
};
constexpr std::uint32_t kFileBit = 1u << 31;
constexpr std::size_t kKeyBytes = 8;

// What the key leaves out of a name, at a record's place: one byte whose bit
// i tells that byte i of the name was not upper case, the bytes after the
// first 8, and a NUL (a shown name holds none). Blocks of 1 MiB, filled one
// after another, so the whole never has to be copied while it grows.
constexpr std::size_t kRestBlock = 1 << 20;
struct Rest {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t used = kRestBlock;  // in the last block
};

// A listing as DIR shows it; the few host names that differ from their
// shown names are kept aside by place.
struct Listing {
  Rest rest;
  std::vector<Record> records;
  std::vector<std::pair<std::uint32_t, std::string>> host_names;  // ascending place
};

// The byte that upper-cases to each upper-case byte (0 where none does): the
// upper-casing pairs each letter with one other byte, so it can be undone.
constexpr std::array<unsigned char, 256> make_lower_case_table() {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char upper = detail::kUpperCaseTable[byte];
    if (upper != byte) table[upper] = static_cast<unsigned char>(byte);
  }
  return table;
}
constexpr std::array<unsigned char, 256> kLowerCaseTable = make_lower_case_table();

DirOptions read_options(const std::vector<Word>& args) {
  DirOptions options;
  for (const Word& word : args) {
    if (!word.is_switch) {
      options.paths.push_back(word.text);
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
  if (dos::is_directory(path)) {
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

std::uint32_t key_part(std::string_view shown, std::size_t from) {
  std::uint32_t part = 0;
  for (std::size_t at = from; at < from + 4; ++at) {
    const auto byte =
        at < shown.size() ? static_cast<unsigned char>(upper_case_byte(shown[at])) : 0;
    part = part << 8 | byte;
  }
  return part;
}

std::uint32_t place_in(const Rest& rest) {
  return static_cast<std::uint32_t>((rest.blocks.size() - 1) * kRestBlock + rest.used);
}

const char* rest_at(const Rest& rest, std::uint32_t place) {
  const std::uint32_t offset = place & ~kFileBit;
  return rest.blocks[offset / kRestBlock].get() + offset % kRestBlock;
}

// Keeps what the key leaves out of shown; its place.
std::uint32_t keep_rest(Rest& rest, std::string_view shown) {
  const std::size_t tail = shown.size() > kKeyBytes ? shown.size() - kKeyBytes : 0;
  if (rest.used + tail + 2 > kRestBlock) {
    rest.blocks.push_back(std::make_unique<char[]>(kRestBlock));
    rest.used = 0;
  }
  const std::uint32_t place = place_in(rest);
  char* at = rest.blocks.back().get() + rest.used;
  unsigned char lowered = 0;
  for (std::size_t i = 0; i < kKeyBytes && i < shown.size(); ++i) {
    if (upper_case_byte(shown[i]) != shown[i]) lowered |= static_cast<unsigned char>(1u << i);
  }
  at[0] = static_cast<char>(lowered);
  if (tail > 0) std::memcpy(at + 1, shown.data() + kKeyBytes, tail);
  at[1 + tail] = '\0';
  rest.used += tail + 2;
  return place;
}

// DIR shows the normal files and the directories, never hidden or system entries.
void add_entry(Listing& listing, const dos::DirEntryView& entry, const std::string& pattern) {
  if (!admits(kFilesAndDirectories, entry)) return;
  if (pattern != "*" && !name_matches(pattern, std::string(entry.name))) return;
  std::string converted;
  std::string_view shown = entry.name;
  const bool renamed =
      !shows_as_itself(entry.name) && (converted = display_name(std::string(entry.name))) != shown;
  if (renamed) shown = converted;
  Record record;
  record.key_high = key_part(shown, 0);
  record.key_low = key_part(shown, 4);
  record.place = keep_rest(listing.rest, shown);
  if (renamed) listing.host_names.emplace_back(record.place, std::string(entry.name));
  if (!entry.directory) record.place |= kFileBit;
  listing.records.push_back(record);
}

Listing read_listing(const Target& target) {
  Listing listing;
  refuse_partial_read(dos::visit_directory(
      target.dir, [&](const dos::DirEntryView& entry) { add_entry(listing, entry, target.name); }));
  return listing;
}

bool is_directory(const Record& record) {
  return (record.place & kFileBit) == 0;
}

// The bytes of the shown name after the first 8.
std::string_view name_tail(const Listing& listing, const Record& record) {
  return rest_at(listing.rest, record.place) + 1;
}

// The shown name, put together again from the key and the rest.
void shown_name(const Listing& listing, const Record& record, std::string& name) {
  const char* rest = rest_at(listing.rest, record.place);
  const auto lowered = static_cast<unsigned char>(rest[0]);
  char head[kKeyBytes];
  std::size_t length = 0;
  for (; length < kKeyBytes; ++length) {
    const std::uint32_t part = length < 4 ? record.key_high : record.key_low;
    const auto upper = static_cast<unsigned char>(part >> (8 * (3 - length % 4)));
    if (upper == 0) break;  // a shorter name
    head[length] = static_cast<char>((lowered >> length) & 1 ? kLowerCaseTable[upper] : upper);
  }
  name.assign(head, length);
  if (length == kKeyBytes) name.append(rest + 1);
}

std::string host_name(const Listing& listing, const Record& record) {
  const std::uint32_t place = record.place & ~kFileBit;
  const auto& aside = listing.host_names;
  const auto found =
      std::lower_bound(aside.begin(), aside.end(), place,
                       [](const auto& kept, std::uint32_t wanted) { return kept.first < wanted; });
  if (found != aside.end() && found->first == place) return found->second;
  std::string name;
  shown_name(listing, record, name);
  return name;
}

// How a and b compare once upper-cased, byte by byte, without making the copies.
int compare_upper_cased(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < common; ++at) {
    const auto x = static_cast<unsigned char>(upper_case_byte(a[at]));
    const auto y = static_cast<unsigned char>(upper_case_byte(b[at]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Two names whose keys are equal agree in their first 8 upper-cased bytes (or
// are equal and shorter, with nothing after them): the rest of the
// upper-cased names decides, then the host names. Rare, so kept out of the
// sort's inner loop.
bool listed_before_on_equal_keys(const Listing& listing, const Record& x, const Record& y) {
  const int by_name = compare_upper_cased(name_tail(listing, x), name_tail(listing, y));
  if (by_name != 0) return by_name < 0;
  return host_name(listing, x) < host_name(listing, y);
}

std::uint64_t key_of(const Record& record) {
  return static_cast<std::uint64_t>(record.key_high) << 32 | record.key_low;
}

// With /O the directories first, then the files, each group by upper-cased
// shown name, equal ones by host name; else directory order.
void put_in_order(Listing& listing, bool ordered) {
  if (!ordered) return;
  const auto listed_before = [&listing](const Record& x, const Record& y) {
    if (is_directory(x) != is_directory(y)) return is_directory(x);
    if (key_of(x) != key_of(y)) return key_of(x) < key_of(y);
    return listed_before_on_equal_keys(listing, x, y);
  };
  std::sort(listing.records.begin(), listing.records.end(), listed_before);
}

std::string size_column(const Record& record, const std::string& host, const std::string& dir) {
  char column[32];
  if (is_directory(record)) return "    <DIR>     ";
  std::snprintf(column, sizeof column, "%14llu",
                static_cast<unsigned long long>(dos::file_size_of(dir + host)));
  return column;
}

// False when nothing matches the path, and then nothing is put.
bool list_path(const std::string& path, const DirOptions& options, Output& out) {
  const Target target = dir_target(path);
  Listing listing = read_listing(target);
  if (listing.records.empty()) return false;
  put_in_order(listing, options.ordered);
  std::string name;  // one string serves every name
  for (const Record& record : listing.records) {
    if (!options.bare) {
      put(out, size_column(record, host_name(listing, record), target.dir));
      put(out, "  ");
    }
    shown_name(listing, record, name);
    put(out, name);
    put(out, "\r\n");
  }
  return true;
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

int run_dir(const std::vector<Word>& args, Streams& streams) {
  DirOptions options = read_options(args);
  if (options.paths.empty()) options.paths.emplace_back();
  bool listed = false;
  for (const std::string& path : options.paths) {
    listed = list_path(path, options, streams.targets[streams.output]) || listed;
  }
  // Nothing to list is no failure: the listing is done, and its own status
  // tells the caller so.
  if (!listed) {
    put_message(streams, "File Not Found");
    return kNothingListed;
  }
  return 0;
}

}  // namespace filescreens::cmd
