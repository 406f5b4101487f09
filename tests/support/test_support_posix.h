// Test helpers of POSIX hosts: programs of the build run as child processes
// (in a session of their own, optionally as another user), and a small disk
// that fills up for real.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace filescreens::test {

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

}  // namespace filescreens::test
