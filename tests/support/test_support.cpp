// The helpers of test_support.h that every platform shares: temporary
// directories and whole-file reads and writes, through std::filesystem.
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace filescreens::test {
namespace fs = std::filesystem;

TempDir::~TempDir() {
  // The overloads with an error code are used because an exception that leaves a destructor ends
  // the program. A failed step of the iterator makes it the end iterator, which stops the loop.
  std::error_code ignored;
  // Read-only files and directories made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // This comes before the increment, which is what descends into a directory and needs the
    // permissions to do so.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path, ignored);
}

StagingDir::StagingDir() : saved(fs::current_path().string()) {
  fs::current_path(dir.path);
}

StagingDir::~StagingDir() {
  std::error_code ignored;
  // The destructor's body runs before the member dir is destroyed, so the process has left the
  // directory when it is removed.
  fs::current_path(saved, ignored);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream keeps its failed state, so this one check also covers an open that failed.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each round goes on behind the two bytes of the line end: for "A\r\nB\r\n" start is 0, 3 and
  // then 6, the size, so nothing is left over.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
  return lines;
}

std::vector<std::string> unstamped(const std::string& screen) {
  std::vector<std::string> lines = crlf_lines(screen);
  if (lines.size() > 1) lines.erase(lines.begin() + 1);
  return lines;
}

bool matches_with_reason(const std::string& text, const std::string& expected) {
  const std::string marker = "{reason}";
  const std::size_t at = expected.find(marker);
  if (at == std::string::npos) return text == expected;
  const std::string before = expected.substr(0, at);
  const std::string after = expected.substr(at + marker.size());
  // Refuses an empty reason, keeps the two fixed parts from sharing bytes, and keeps the
  // subtraction below from wrapping. With "a: {reason}\n" and "a: no\n", before has 3 bytes, after
  // 1, and the reason is the 2 between them.
  if (text.size() <= before.size() + after.size()) return false;
  const std::string reason = text.substr(at, text.size() - before.size() - after.size());
  return text.compare(0, before.size(), before) == 0 &&
         text.compare(text.size() - after.size(), after.size(), after) == 0 &&
         reason.find('\n') == std::string::npos;
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  // The status is that of the link itself, so a link whose target is missing still counts as
  // existing.
  return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> list_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void make_directory(const std::string& path) {
  fs::create_directory(path);
}

void make_read_only(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

void remove_file(const std::string& path) {
  fs::remove(path);
}

ScopedEnv::ScopedEnv(const std::string& variable) : name(variable) {
  // Copied at once, as a later change of the environment may invalidate the pointer. An unset
  // variable leaves saved empty, and the destructor then removes the variable again.
  if (const char* old = std::getenv(name.c_str())) saved = old;
}

ScopedEnv::ScopedEnv(const std::string& variable, const std::optional<std::string>& value)
    : ScopedEnv(variable) {
  // The delegated constructor has already saved the old value; setting first would lose it.
  set_env(name, value);
}

ScopedEnv::~ScopedEnv() {
  set_env(name, saved);
}

}  // namespace filescreens::test
