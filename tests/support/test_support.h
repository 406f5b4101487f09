// Helpers shared by the tests on every platform: temporary directories,
// whole-file reads and writes, a variable of the environment set for one
// test, and the programs under test. What only one platform has (processes,
// terminals, permissions) is in its own part, test_support_<platform>.h; a
// platform's test_support_<platform>.cpp also makes the fresh directory of
// TempDir and sets the environment for ScopedEnv.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace filescreens::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the value goes out of scope.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A fresh temporary directory made the current one (the staging directory of
// the code under test) for as long as the value lives.
struct StagingDir {
  StagingDir();
  ~StagingDir();
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  std::string operator/(const std::string& name) const { return dir / name; }
  TempDir dir;
  std::string saved;
};

// Sets (or, with nullopt, removes) an environment variable for as long as
// the value lives; the old value comes back afterwards. With the name alone
// it only keeps the old value for the end.
struct ScopedEnv {
  explicit ScopedEnv(const std::string& name);
  ScopedEnv(const std::string& name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  std::string name;
  std::optional<std::string> saved;
};

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
// The lines of a file that ends every line with CR LF, without their line
// ends; bytes after the last CR LF fail the test.
std::vector<std::string> crlf_lines(const std::string& bytes);
// A screen's lines with its stamp line (the second) left out, for comparing
// the screens of different runs.
std::vector<std::string> unstamped(const std::string& screen);
bool file_exists(const std::string& path);
// Sorted names of the entries of a directory.
std::vector<std::string> list_names(const std::string& dir);

// Paths of the programs under test.
inline const std::string kFilescreens = FILESCREENS_BIN;
inline const std::string kInterpreter = FILESCREENS_CMD_BIN;
inline const std::string kViewer = FILESCREENS_VIEW_BIN;
inline const std::string kSourceDir = FILESCREENS_SOURCE_DIR;

}  // namespace filescreens::test
