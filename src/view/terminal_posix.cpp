#include "view/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace filescreens::view {
namespace {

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

bool wait_for_key() {
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios raw = saved;
  // Signals are off too, so that Ctrl-C arrives as a key and the settings
  // are always put back before the viewer stops.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  // With ICANON off, these two make read block until one byte is there, with no time limit.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSAFLUSH drops unread input, so a key typed earlier cannot end this wait; restoring with it
  // drops what has arrived of a multi-byte key, such as an arrow's ESC [ A.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
  unsigned char key = 0;
  ssize_t got;
  do {
    got = ::read(STDIN_FILENO, &key, 1);
  } while (got < 0 && errno == EINTR);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  constexpr unsigned char kCtrlC = 0x03;
  // At end of input got is 0.
  return got == 1 && key != kCtrlC;
}

bool colour_turned_off() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

void change_removed_file(const std::function<std::string()>& change) {
  install_removing_handlers();
  const SignalsHeld held;
  g_temporary = change();
}

}  // namespace filescreens::view
