// The viewer's dealings with Windows: the console for terminals and keys,
// the C runtime's descriptors for reading files as their bytes arrive.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "view/terminal.h"

namespace filescreens::view {
namespace {

bool is_console(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

// The viewer writes its output through the C streams; on Windows they would
// turn every "\n" into CR LF. They are set to binary before main runs, so
// that the bytes come out as on every other host. A console is told to read
// them as UTF-8 (the glyphs) with colour sequences (the @X codes).
const bool g_streams_ready = [] {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(out, &mode)) {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  return true;
}();

}  // namespace

bool input_is_terminal() {
  return is_console(STD_INPUT_HANDLE);
}
bool output_is_terminal() {
  return is_console(STD_OUTPUT_HANDLE);
}

bool wait_for_key() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (!::GetConsoleMode(in, &saved)) return false;
  // No line input, no echo and no Ctrl-C processing: Ctrl-C arrives as a
  // key, and the mode is always put back before the viewer stops.
  if (!::SetConsoleMode(in, 0)) return false;
  wchar_t key = 0;
  DWORD got = 0;
  const BOOL read = ::ReadConsoleW(in, &key, 1, &got, nullptr);
  ::SetConsoleMode(in, saved);
  constexpr wchar_t kCtrlC = 0x03;
  return read && got == 1 && key != kCtrlC;
}

bool colour_turned_off() {
  wchar_t first[2];
  const DWORD length = ::GetEnvironmentVariableW(L"NO_COLOR", first, 2);
  return length > 0;
}

// The path is in the code page the program's arguments came in.
int open_input(const std::string& path, int& error) {
  const int size = static_cast<int>(path.size());
  std::wstring wide(
      static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0)),
      L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), static_cast<int>(wide.size()));
  // A directory is refused as it is on POSIX hosts, not as access denied.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = EISDIR;
    return -1;
  }
  const int input = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  error = input < 0 ? errno : 0;
  return input;
}

long read_input(int input, char* buffer, std::size_t size, int& error) {
  const int got = ::_read(input, buffer, static_cast<unsigned int>(size));
  error = got < 0 ? errno : 0;
  return got;
}

void close_input(int input) {
  ::_close(input);
}

}  // namespace filescreens::view
