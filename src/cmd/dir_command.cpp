#include "cmd/dir_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cmd/file_commands.h"
#include "runtime/cp437.h"
#include "runtime/string_ops.h"

namespace filescreens::cmd {
namespace {

namespace fs = std::filesystem;

struct DirOptions {
  std::string path;
  bool bare = false;
  bool ordered = false;
};

struct Shown {
  std::string name;  // as displayed
  std::string key;   // upper-cased, for /O
  std::string host_name;
  bool directory = false;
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
  std::error_code ignored;
  if (fs::is_directory(host_name_of(path), ignored)) {
    const char last = path.back();
    return {last == '\\' || last == '/' ? path : path + "\\", "*"};
  }
  const PatternParts parts = split_pattern(path);
  return {parts.dir, parts.name};
}

std::string upper_key(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = upper_case_byte(c);
  return key;
}

bool listed_before(const Shown& a, const Shown& b) {
  if (a.directory != b.directory) return a.directory;
  if (a.key != b.key) return a.key < b.key;
  return a.host_name < b.host_name;
}

std::string size_column(const Shown& shown, const std::string& dir) {
  char column[32];
  if (shown.directory) return "    <DIR>     ";
  std::error_code ignored;
  const auto size = fs::file_size(host_name_of(dir + shown.host_name), ignored);
  std::snprintf(column, sizeof column, "%14llu",
                ignored ? 0ULL : static_cast<unsigned long long>(size));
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

int run_dir(const std::vector<Word>& args, std::string& out) {
  const DirOptions options = read_options(args);
  const Target target = dir_target(options.path);
  std::vector<Shown> listed;
  for (const os::DirEntry& entry : listable_entries(target, Admit::kFilesAndDirectories)) {
    Shown shown{display_name(entry.name), "", entry.name, entry.directory};
    if (options.ordered) shown.key = upper_key(shown.name);
    listed.push_back(std::move(shown));
  }
  if (listed.empty()) fail("File Not Found");
  if (options.ordered) std::sort(listed.begin(), listed.end(), listed_before);
  for (const Shown& shown : listed) {
    if (!options.bare) out += size_column(shown, target.dir) + "  ";
    out += shown.name;
    out += "\r\n";
  }
  return 0;
}

}  // namespace filescreens::cmd
