#include "view/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace filescreens::view {
namespace {

// Runs a call again while a signal interrupts it; the result, and in error
// the errno of a failure (0 on success).
template <typename Call>
auto retried(Call call, int& error) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  error = result < 0 ? errno : 0;
  return result;
}

}  // namespace

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}
bool output_is_terminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}
bool is_terminal(int descriptor) {
  return ::isatty(descriptor) == 1;
}

bool wait_for_key() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios raw = saved;
  // Signals are off too, so that Ctrl-C arrives as a key and the settings
  // are always put back before the viewer stops.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
  unsigned char key = 0;
  ssize_t got;
  do {
    got = ::read(STDIN_FILENO, &key, 1);
  } while (got < 0 && errno == EINTR);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  constexpr unsigned char kCtrlC = 0x03;
  return got == 1 && key != kCtrlC;
}

bool colour_turned_off() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

int open_input(const std::string& path, int& error) {
  return retried([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }, error);
}

long read_input(int input, char* buffer, std::size_t size, int& error) {
  return static_cast<long>(retried([&] { return ::read(input, buffer, size); }, error));
}

void close_input(int input) {
  ::close(input);
}

namespace {

FileIdentity identity_of(int result, const struct stat& st) {
  FileIdentity identity;
  if (result != 0) return identity;
  identity.kind = S_ISREG(st.st_mode)   ? EntryKind::kRegularFile
                  : S_ISDIR(st.st_mode) ? EntryKind::kDirectory
                                        : EntryKind::kOther;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.file = static_cast<std::uint64_t>(st.st_ino);
  return identity;
}

// The temporary file that the signals below remove. It is changed only while
// they are blocked, so a handler never sees it half made.
std::string g_temporary;
constexpr int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void remove_and_end(int signal_number) {
  if (!g_temporary.empty()) ::unlink(g_temporary.c_str());
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Each signal removes the file first, then ends the viewer as it would have;
// a signal that the viewer was started to ignore stays ignored.
void install_removing_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kRemovingSignals) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

// Blocks the removing signals for as long as it lives.
struct SignalsHeld {
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kRemovingSignals) sigaddset(&set, signal_number);
    ::sigprocmask(SIG_BLOCK, &set, &saved);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  sigset_t saved;
};

}  // namespace

const char kPathSeparators[] = "/";

FileIdentity identify_path(const std::string& path) {
  struct stat st;
  return identity_of(::stat(path.c_str(), &st), st);
}

FileIdentity identify_descriptor(int descriptor) {
  struct stat st;
  return identity_of(::fstat(descriptor, &st), st);
}

std::optional<std::string> link_target(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(got));
    }
    buffer.resize(buffer.size() * 2);
  }
}

int open_output(const std::string& path, int& error) {
  return retried([&] { return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); }, error);
}

int create_temporary(const std::string& path, const std::string& like, int& error) {
  install_removing_handlers();
  const SignalsHeld held;
  const int output = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (output < 0) {
    error = errno;
    return -1;
  }
  g_temporary = path;
  struct stat st;
  if (::stat(like.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(output, st.st_mode & 0777);
  error = 0;
  return output;
}

long write_some(int output, const char* data, std::size_t size, int& error) {
  return static_cast<long>(retried([&] { return ::write(output, data, size); }, error));
}

bool close_output(int output, bool sync, int& error) {
  error = sync && ::fsync(output) != 0 ? errno : 0;
  if (::close(output) != 0 && error == 0 && errno != EINTR) error = errno;
  return error == 0;
}

bool put_temporary_in_place(const std::string& temporary, const std::string& to, int& error) {
  const SignalsHeld held;
  if (::rename(temporary.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  g_temporary.clear();
  return true;
}

void remove_temporary(const std::string& temporary) noexcept {
  const SignalsHeld held;
  ::unlink(temporary.c_str());
  g_temporary.clear();
}

}  // namespace filescreens::view
