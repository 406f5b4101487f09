// Helpers shared by the tests: temporary directories, whole-file reads and
// writes, and running a program of the build as a child process.
#pragma once

#include <map>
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

// A tmpfs of the given size mounted at dir (made when missing) for as long as
// the value lives. Only root may mount: otherwise, or when the mount fails,
// mounted stays false and failure says why, for GTEST_SKIP.
struct SmallDisk {
  SmallDisk(const std::string& dir, std::size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Gives the mounted disk a new size, its files kept; false when refused.
  bool resize(std::size_t bytes) const;
  std::string dir;
  bool mounted = false;
  std::string failure = "not running as root";
};
// The bytes of one page of a small disk (tmpfs counts its space in pages).
std::size_t page_bytes();
// The pages that the bytes take.
std::size_t pages(std::size_t bytes);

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

// Runs a program as a child in its own session (no controlling terminal),
// in options.cwd, and collects its output and exit status.
struct ChildResult {
  int exit_code = -1;  // the exit status, or -1 when killed by a signal
  int signal = 0;      // the signal that ended it, or 0
  std::string out;     // standard output
  std::string err;     // standard error
};

struct ChildOptions {
  std::string cwd;                                        // "" keeps the current one
  std::map<std::string, std::optional<std::string>> env;  // nullopt removes a variable
  std::string input;                                      // standard input ("" = empty)
  int user_id = -1;  // when >= 0, the child runs as this user (and group of the same number)
};

ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options = {});

// A child started and not yet waited for; its process id is also its
// process group's (it leads a session of its own). Standard input is empty.
struct StartedChild {
  int pid = -1;
  int out_fd = -1;
  int err_fd = -1;
  std::string err;  // what wait_for_err has read of standard error so far
};
StartedChild start_child(const std::vector<std::string>& argv, const ChildOptions& options = {});
// Reads the child's standard error until it holds text; false when it ends first.
bool wait_for_err(StartedChild& child, const std::string& text);
// Collects the rest of the output and waits for the child to end.
ChildResult finish_child(StartedChild& child);

// The user id tests run unprivileged children as when they run as root.
constexpr int kNobody = 65534;

// Paths of the programs under test.
inline const std::string kFilescreens = FILESCREENS_BIN;
inline const std::string kInterpreter = FILESCREENS_CMD_BIN;
inline const std::string kViewer = FILESCREENS_VIEW_BIN;
inline const std::string kSourceDir = FILESCREENS_SOURCE_DIR;

}  // namespace filescreens::test
