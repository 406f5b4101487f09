// Test helpers of POSIX hosts: the user that children run as when a test
// runs as root (ChildOptions::user_id), a small disk that fills up for real,
// a full device that no test makes under /dev, a child on a pseudo-terminal,
// and an interpreter that interrupts the run while it reads the listing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace filescreens::test {

// Whether the seam uses Linux's own calls (FILESCREENS_LINUX_CALLS). Without
// them it tells neither what is mounted now, nor the immutable and
// append-only attributes of Linux, nor the program's own file: the tests of
// those skip.
#ifdef FILESCREENS_LINUX_CALLS
constexpr bool kLinuxCalls = true;
#else
constexpr bool kLinuxCalls = false;
#endif
constexpr char kWithoutLinuxCalls[] = "the plain POSIX calls of this build do not tell ";

// The user id tests run unprivileged children as when they run as root.
constexpr int kNobody = 65534;

// run_child and start_child with prepare run in the child just before the
// program starts (to close descriptors, set signal actions or limits that
// the program inherits).
ChildResult run_child_prepared(const std::vector<std::string>& argv, const ChildOptions& options,
                               const std::function<void()>& prepare);
StartedChild start_child_prepared(const std::vector<std::string>& argv, const ChildOptions& options,
                                  const std::function<void()>& prepare);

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

// Whether path itself (not a link to it) is a character device: the guard of
// a test that needs one of /dev, which skips where it is missing or is
// anything else.
bool is_character_device(const std::string& path);

// A full device (every write fails with "no space left on device") that a
// test may open as the run opens its files, with O_CREAT, while nothing is
// ever created under /dev: a node of its numbers made by mknod in dir, or,
// where none can be made, /dev/full when it is a character device and this
// process may add no entry to /dev. path stays "" otherwise, and failure
// says why, for GTEST_SKIP.
struct FullDevice {
  explicit FullDevice(const std::string& dir);
  std::string path;
  std::string failure;
};

// The file source mounted over the existing file target (a bind mount) for as
// long as the value lives. Only root may mount: otherwise, or when the mount
// fails, mounted stays false and failure says why, for GTEST_SKIP.
struct BindMount {
  BindMount(const std::string& source, const std::string& target);
  ~BindMount();
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  std::string target;
  bool mounted = false;
  std::string failure = "not running as root";
};

// The immutable or append-only attribute (chattr +i, +a) set on a file or a
// directory for as long as the value lives. Only root may set them: otherwise,
// or where the file system has none, set stays false and failure says why.
enum class Attribute { kImmutable, kAppendOnly };
struct ScopedAttribute {
  ScopedAttribute(const std::string& path, Attribute attribute);
  ~ScopedAttribute();
  ScopedAttribute(const ScopedAttribute&) = delete;
  ScopedAttribute& operator=(const ScopedAttribute&) = delete;
  std::string path;
  int flag = 0;
  bool set = false;
  std::string failure = "not running as root";
};

// This process's effective user set to user for as long as the value lives
// (root only); switched stays false otherwise.
struct ScopedEffectiveUser {
  explicit ScopedEffectiveUser(int user);
  ~ScopedEffectiveUser();
  ScopedEffectiveUser(const ScopedEffectiveUser&) = delete;
  ScopedEffectiveUser& operator=(const ScopedEffectiveUser&) = delete;
  bool switched = false;
};

// The bytes of one page of a small disk (tmpfs counts its space in pages).
std::size_t page_bytes();
// The pages that the bytes take.
std::size_t pages(std::size_t bytes);

// Runs a program as a child on a new pseudo-terminal of 25 rows and 80
// columns, in cwd ("" keeps the current one), the terminal's output
// processing off so that its bytes arrive exactly as written. out holds all
// the child wrote to the terminal; err stays empty.
ChildResult run_on_terminal(const std::vector<std::string>& argv, const std::string& cwd = "");

// Runs a program as run_child does (stdin empty, in its own session), with
// its standard output the existing file at out_path opened for writing at
// its end, as ">>" opens it, or closed when out_path is empty. out stays
// empty.
ChildResult run_with_output(const std::vector<std::string>& argv, const std::string& out_path);

// Writes at path an interpreter (a shell script) that makes the listing with
// the one in REAL_COMSPEC, then turns temp.dat into a pipe whose writer sends
// SIGINT to the run as soon as the run opens it, feeds it the listing and
// puts a plain temp.dat back for the listing's own delete.
void write_break_at_listing_interpreter(const std::string& path);

}  // namespace filescreens::test
