#include "support/test_support_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/stat.h>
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
  std::string pattern = (fs::temp_directory_path() / "filescreens-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

std::string fake_interpreter_call(const std::string& command) {
  return command.empty() ? "0\n" : "2\n/C\n" + command + "\n";
}

namespace {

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
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(p.in[0], 0);
    ::dup2(p.out[1], 1);
    ::dup2(p.err[1], 2);
    for (int fd : {p.in[0], p.in[1], p.out[0], p.out[1], p.err[0], p.err[1]}) ::close(fd);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : options.env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    if (options.user_id >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.user_id)) != 0 ||
         ::setuid(static_cast<uid_t>(options.user_id)) != 0)) {
      ::_exit(125);
    }
    if (prepare) prepare();
    std::vector<char*> args;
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

void collect(pid_t pid, int out_fd, int err_fd, ChildResult& result) {
  std::string err;
  std::thread err_reader([&] { err = drain(err_fd); });
  result.out = drain(out_fd);
  err_reader.join();
  result.err += err;
  int status = 0;
  ::waitpid(pid, &status, 0);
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
  child.out_fd = p.out[0];
  child.err_fd = p.err[0];
  return child;
}

bool wait_for_err(StartedChild& child, const std::string& text) {
  char buffer[4096];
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
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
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

SmallDisk::SmallDisk(const std::string& dir, std::size_t bytes) : dir(dir) {
  ::mkdir(dir.c_str(), 0755);
  if (::geteuid() != 0) return;
  const std::string options = "size=" + std::to_string(bytes);
  mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (!mounted) failure = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
}

bool SmallDisk::resize(std::size_t bytes) const {
  const std::string options = "size=" + std::to_string(bytes);
  return mounted && ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
}

std::size_t page_bytes() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t pages(std::size_t bytes) {
  return (bytes + page_bytes() - 1) / page_bytes();
}

void write_break_at_listing_interpreter(const std::string& path) {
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
              ") </dev/null >/dev/null 2>&1 &\n");
  ::chmod(path.c_str(), 0755);
}

}  // namespace filescreens::test
