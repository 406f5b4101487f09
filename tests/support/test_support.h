// Helpers shared by the tests on every platform: temporary directories,
// whole-file reads and writes, a variable of the environment set for one
// test, child processes, and the programs under test. What only one platform
// has (other users, small disks) is in its own part, test_support_<platform>.h;
// a platform's test_support_<platform>.cpp also makes the fresh directory of
// TempDir, sets the environment for ScopedEnv and starts the child processes.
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
// Sets (or, with nullopt, removes) an environment variable; a ScopedEnv of
// the same name puts the old value back.
void set_env(const std::string& name, const std::optional<std::string>& value);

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
void make_directory(const std::string& path);
// Takes the write permission away (on Windows: sets the READONLY attribute).
void make_read_only(const std::string& path);
void remove_file(const std::string& path);

// Runs a program as a child in its own session (no controlling terminal),
// in options.cwd, and collects its output and exit status. Each platform's
// part starts it its own way (POSIX: fork and exec; Windows: CreateProcessW,
// the command line the quoted program and the other arguments as they
// stand, joined with blanks, so the program sees them exactly).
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

// Whether text is what expected says, where "{reason}" in expected stands
// for the system's words for a failure, which differ between hosts: any
// text that holds no line end and is not empty.
bool matches_with_reason(const std::string& text, const std::string& expected);

// Paths of the programs under test.
inline const std::string kFilescreens = FILESCREENS_BIN;
inline const std::string kInterpreter = FILESCREENS_CMD_BIN;
// The command interpreter a run uses as COMSPEC: filescreens-cmd on POSIX
// hosts, cmd.exe on Windows.
inline const std::string kComspec = FILESCREENS_COMSPEC;
inline const std::string kViewer = FILESCREENS_VIEW_BIN;
inline const std::string kSourceDir = FILESCREENS_SOURCE_DIR;
// An interpreter that ends with the status in FILESCREENS_EXIT_STATUS (hex).
inline const std::string kExitStatusProgram = FILESCREENS_EXIT_STATUS_BIN;
// An interpreter steered by FILESCREENS_FAKE_RECORD, _FROM, _TO and _STATUS
// (tests/helpers/fake_interpreter.cpp).
inline const std::string kFakeInterpreter = FILESCREENS_FAKE_INTERPRETER_BIN;
// A stand-in for a board node: holds the file of its first argument open for
// the milliseconds of its second (tests/helpers/hold_file.cpp).
inline const std::string kHoldFileProgram = FILESCREENS_HOLD_FILE_BIN;
// An interpreter that runs the one in FILESCREENS_REAL_COMSPEC and then makes
// the file FILESCREENS_UPLOAD once (tests/helpers/upload_after_listing.cpp).
inline const std::string kUploadAfterListing = FILESCREENS_UPLOAD_AFTER_LISTING_BIN;
// A stand-in for cmd.exe as a registry that turns delayed expansion on starts
// it: it runs FILESCREENS_REAL_COMSPEC with /V:ON before its own command tail
// (tests/helpers/delayed_expansion.cpp).
inline const std::string kDelayedExpansionProgram = FILESCREENS_DELAYED_EXPANSION_BIN;
// What the fake interpreter records when run_command runs the command: on
// POSIX hosts "/C" and the command as two arguments (no argument for an
// empty command); on Windows the command tail " /C <command>" as written.
std::string fake_interpreter_call(const std::string& command);

}  // namespace filescreens::test
