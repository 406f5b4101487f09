/*
 * Starts child processes and captures what they write, and sets up mounts, devices, file flags and
 * user ids for the lifetime of a value. A piped child comes from fork_child, and collect reads its
 * output to the end and then reaps it. run_child does both in one call, while start_child,
 * wait_for_err and finish_child split the path so that a test can act while the child runs. Mounts
 * and file flags are tried only as root; their values record whether that worked, and their
 * destructors undo only what did.
 */
#include "support/test_support_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace filescreens::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the six X in place, so it needs a string of its own that it may change.
  std::string pattern = (fs::temp_directory_path() / "filescreens-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  // A value that is present but empty sets the variable to the empty string; only nullopt removes
  // it.
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

// The record is the number of arguments and then each on its own line: "dir" gives "2\n/C\ndir\n".
std::string fake_interpreter_call(const std::string& command) {
  return command.empty() ? "0\n" : "2\n/C\n" + command + "\n";
}

namespace {

// Takes over the descriptor and closes it. Reading stops at the end of the data or at an error; a
// terminal's master side reports an error, not an end, once the child's side is closed. A pipe
// ends only when every copy of its write end is closed, which is why fork_child closes the
// parent's copies.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  ::close(fd);
  return text;
}

}  // namespace

namespace {

// In each pair, [0] is the read end and [1] the write end. After fork_child the parent still holds
// in[1], out[0] and err[0], and the caller has to see that they are closed.
struct Pipes {
  int in[2], out[2], err[2];
};

pid_t fork_child(const std::vector<std::string>& argv, const ChildOptions& options, Pipes& p,
                 const std::function<void()>& prepare = nullptr) {
  if (::pipe(p.out) != 0 || ::pipe(p.err) != 0 || ::pipe(p.in) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The child leaves only through execv or _exit, so it never runs the parent's exit handlers or
  // flushes its copied buffers. Status 126 means the directory could not be entered, 125 that the
  // user could not be changed, and 127 that the program could not be started.
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(p.in[0], 0);
    ::dup2(p.out[1], 1);
    ::dup2(p.err[1], 2);
    // If the child kept its copy of in[1], its own standard input would never end.
    for (int fd : {p.in[0], p.in[1], p.out[0], p.out[1], p.err[0], p.err[1]}) ::close(fd);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : options.env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    // Groups go first: once setuid has given up root, the process may no longer change them.
    if (options.user_id >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.user_id)) != 0 ||
         ::setuid(static_cast<uid_t>(options.user_id)) != 0)) {
      ::_exit(125);
    }
    // Runs in the child as the last step before the program starts, with the streams, directory,
    // environment and user already in place.
    if (prepare) prepare();
    std::vector<char*> args;
    // execv does not change the strings, it only lacks const in its signature. It searches no
    // PATH, so the first argument has to be a path.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(p.in[0]);
  ::close(p.out[1]);
  ::close(p.err[1]);
  return pid;
}

// Both streams are read at the same time. Read one after the other, a child that filled the second
// pipe would block, and the first would never end.
void collect(pid_t pid, int out_fd, int err_fd, ChildResult& result) {
  std::string err;
  std::thread err_reader([&] { err = drain(err_fd); });
  result.out = drain(out_fd);
  err_reader.join();
  // Appended, because finish_child has already put in what wait_for_err read.
  result.err += err;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // After a signal exit_code keeps its -1, and after a normal exit signal keeps its 0.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  return run_child_prepared(argv, options, nullptr);
}

ChildResult run_child_prepared(const std::vector<std::string>& argv, const ChildOptions& options,
                               const std::function<void()>& prepare) {
  Pipes p;
  const pid_t pid = fork_child(argv, options, p, prepare);
  // Input larger than the pipe holds would block this write while the child waits for its output
  // to be read, so feeding runs beside collect. Closing the pipe afterwards is what ends the
  // child's input.
  std::thread feeder([&] {
    const char* data = options.input.data();
    std::size_t left = options.input.size();
    while (left > 0) {
      const ssize_t put = ::write(p.in[1], data, left);
      if (put <= 0) break;
      data += put;
      left -= static_cast<std::size_t>(put);
    }
    ::close(p.in[1]);
  });
  ChildResult result;
  collect(pid, p.out[0], p.err[0], result);
  // The thread refers to options and p, so it has to end before this function returns.
  feeder.join();
  return result;
}

StartedChild start_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  return start_child_prepared(argv, options, nullptr);
}

StartedChild start_child_prepared(const std::vector<std::string>& argv, const ChildOptions& options,
                                  const std::function<void()>& prepare) {
  Pipes p;
  StartedChild child;
  child.pid = fork_child(argv, options, p, prepare);
  ::close(p.in[1]);
  // The read ends now belong to the returned value; finish_child closes them through drain.
  child.out_fd = p.out[0];
  child.err_fd = p.err[0];
  return child;
}

bool wait_for_err(StartedChild& child, const std::string& text) {
  char buffer[4096];
  // The whole text so far is searched, so words split over two reads are found, and words already
  // received need no further read. Standard output is not read meanwhile: the child must not fill
  // that pipe before the text comes.
  while (child.err.find(text) == std::string::npos) {
    const ssize_t got = ::read(child.err_fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    child.err.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

ChildResult finish_child(StartedChild& child) {
  ChildResult result;
  result.err = child.err;
  collect(child.pid, child.out_fd, child.err_fd, result);
  return result;
}

ChildResult run_on_terminal(const std::vector<std::string>& argv, const std::string& cwd) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  // Both output streams of the child go to the terminal, so all of it arrives in out and err stays
  // empty.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // By default the terminal would turn each LF into CR LF on its way out.
    termios mode{};
    ::tcgetattr(STDOUT_FILENO, &mode);
    mode.c_oflag &= ~OPOST;  // the bytes arrive exactly as written
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ChildResult result;
  result.out = drain(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ChildResult run_with_output(const std::vector<std::string>& argv, const std::string& out_path) {
  int err[2];
  if (::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setsid();
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::close(in);
    ::close(1);
    // An open takes the lowest free descriptor, which is 1 after the close above; any other
    // result, a failure included, ends the child. An empty path leaves the program without a
    // standard output. O_NOCTTY keeps a terminal from becoming the controlling one of the new
    // session.
    if (!out_path.empty() && ::open(out_path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY) != 1) {
      ::_exit(126);
    }
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::close(err[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(err[1]);
  ChildResult result;
  result.err = drain(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

SmallDisk::SmallDisk(const std::string& dir, std::size_t bytes) : dir(dir) {
  ::mkdir(dir.c_str(), 0755);
  // Without root nothing is tried and failure is not set; it gets words only when the mount itself
  // was refused.
  if (::geteuid() != 0) return;
  const std::string options = "size=" + std::to_string(bytes);
  mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (!mounted) failure = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the disk out of the tree even while something on it is still open.
  if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
}

bool SmallDisk::resize(std::size_t bytes) const {
  const std::string options = "size=" + std::to_string(bytes);
  // A remount changes the limit of the live disk and keeps its files.
  return mounted && ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
}

bool is_character_device(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

namespace {

// Whether the character device at path refuses a write for want of space.
// It is opened without O_CREAT: nothing is made where it is missing.
bool is_full_device(const std::string& path) {
  // Checked first, so that the trial byte never lands in a plain file.
  if (!is_character_device(path)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // errno is read here because the close below may change it.
  const bool full = ::write(fd, "x", 1) < 0 && errno == ENOSPC;
  ::close(fd);
  return full;
}

}  // namespace

// A node may be refused (only root makes one) or be unusable (a container's
// device rules); /dev/full is used only where an open with O_CREAT could not
// create it when it is missing.
FullDevice::FullDevice(const std::string& dir) {
  const std::string node = dir + "/full";
  // 1, 7 is the number of the full device on Linux. The node counts only if a write to it really
  // fails with ENOSPC; otherwise it is unlinked.
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0 && is_full_device(node)) {
    path = node;
    return;
  }
  ::unlink(node.c_str());
  const std::string system_full = "/dev/full";
  // AT_EACCESS asks for the effective user, the one ScopedEffectiveUser changes, where a plain
  // access check would ask for the real one.
  if (::faccessat(AT_FDCWD, "/dev", W_OK, AT_EACCESS) != 0 && is_full_device(system_full)) {
    path = system_full;
    return;
  }
  failure = "no full device: none could be made by mknod, and " + system_full +
            " is not a character device or /dev takes new entries from this process";
}

BindMount::BindMount(const std::string& source, const std::string& target) : target(target) {
  if (::geteuid() != 0) return;
  mounted = ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
  if (!mounted) failure = std::strerror(errno);
}

BindMount::~BindMount() {
  if (mounted) ::umount2(target.c_str(), MNT_DETACH);
}

namespace {

int attribute_flag(Attribute attribute) {
  return attribute == Attribute::kImmutable ? FS_IMMUTABLE_FL : FS_APPEND_FL;
}

// Sets or clears the flag: 0, or the errno of the failure.
int change_flag(const std::string& path, int flag, bool on) {
  // Reading is enough for these requests, and an immutable file could not be opened for writing to
  // clear its flag. O_NONBLOCK keeps the open from waiting on a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int flags = 0;
  int error = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? 0 : errno;
  // Only the one bit changes and the file's other flags are written back as read. If they could
  // not be read, nothing is written and the first error is returned.
  flags = on ? flags | flag : flags & ~flag;
  if (error == 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
  ::close(fd);
  return error;
}

}  // namespace

ScopedAttribute::ScopedAttribute(const std::string& path, Attribute attribute) : path(path) {
  if (::geteuid() != 0) return;
  const int error = change_flag(path, attribute_flag(attribute), true);
  set = error == 0;
  if (!set) failure = std::strerror(error);
  flag = attribute_flag(attribute);
}

ScopedAttribute::~ScopedAttribute() {
  // While the flag is set even root cannot delete the file, so this value has to end before the
  // TempDir that holds it.
  if (set) change_flag(path, flag, false);
}

ScopedEffectiveUser::ScopedEffectiveUser(int user) {
  // The group goes first, while the process still has root's rights. Only the effective ids
  // change; the real user stays root, which allows the way back.
  switched = ::geteuid() == 0 && ::setegid(static_cast<gid_t>(user)) == 0 &&
             ::seteuid(static_cast<uid_t>(user)) == 0;
}

ScopedEffectiveUser::~ScopedEffectiveUser() {
  // The reverse order: root's rights have to return before the group can be set.
  if (::seteuid(0) == 0) ::setegid(0);
}

std::size_t page_bytes() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t pages(std::size_t bytes) {
  // Rounds up: with pages of 4096 bytes, 1 and 4096 give 1, 4097 gives 2, and 0 gives 0.
  return (bytes + page_bytes() - 1) / page_bytes();
}

// The writer in the background closes the descriptors it inherited (it
// would hold the test's pipes open), rather than redirecting them to
// /dev/null, which a missing device would make a plain file.
void write_break_at_listing_interpreter(const std::string& path) {
  // Opening the FIFO for writing waits for a reader, so the signal is sent only once the run opens
  // the listing, and the data follows after it. The plain file is moved back before the FIFO is
  // closed, so temp.dat is an ordinary file again when the reader sees the end.
  write_bytes(path,
              "#!/bin/sh\n"
              "\"$REAL_COMSPEC\" \"$@\"\n"
              "[ -f temp.dat ] || exit 0\n"
              "mv temp.dat listing.dat && mkfifo temp.dat || exit 1\n"
              "run=$PPID\n"
              "(\n"
              "  exec 3>temp.dat\n"
              "  kill -INT \"$run\"\n"
              "  cat listing.dat >&3\n"
              "  mv listing.dat temp.dat\n"
              "  exec 3>&-\n"
              ") <&- >&- 2>&- &\n");
  ::chmod(path.c_str(), 0755);
}

}  // namespace filescreens::test
