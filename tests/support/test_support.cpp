#include "support/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only files and directories made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path, ignored);
}

StagingDir::StagingDir() : saved(fs::current_path().string()) {
  fs::current_path(dir.path);
}

StagingDir::~StagingDir() {
  std::error_code ignored;
  fs::current_path(saved, ignored);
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

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

bool file_exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> list_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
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

pid_t fork_child(const std::vector<std::string>& argv, const ChildOptions& options, Pipes& p) {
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
  Pipes p;
  const pid_t pid = fork_child(argv, options, p);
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
  Pipes p;
  StartedChild child;
  child.pid = fork_child(argv, options, p);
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

}  // namespace filescreens::test
