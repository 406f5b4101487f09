/*
 * Answers the viewer's terminal and file requests with plain POSIX descriptor calls, repeating an
 * open or read that a signal interrupted and passing other failures back to the caller.
 */
#include "view/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace filescreens::view {

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}
bool output_is_terminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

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

int open_input(const std::string& path, int& error) {
  int input;
  do {
    input = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (input < 0 && errno == EINTR);
  error = input < 0 ? errno : 0;
  return input;
}

long read_input(int input, char* buffer, std::size_t size, int& error) {
  ssize_t got;
  do {
    got = ::read(input, buffer, size);
  } while (got < 0 && errno == EINTR);
  error = got < 0 ? errno : 0;
  return static_cast<long>(got);
}

void close_input(int input) {
  ::close(input);
}

}  // namespace filescreens::view
