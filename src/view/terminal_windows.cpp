// The viewer's dealings with the Windows console: its keys, its code page
// and colour sequences, and the interrupt that removes the temporary file.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/primitives.h"
#include "view/terminal.h"

namespace filescreens::view {
namespace {

// The temporary file being written, which a console interrupt (Ctrl-C,
// Ctrl-Break, a closed console) removes before the viewer ends; it is made
// shared for deleting (create_new_file), so the handler can remove it while
// it is open. The handler
// runs in a thread of its own, so the name is only touched under the lock.
std::string g_temporary;
SRWLOCK g_temporary_lock = SRWLOCK_INIT;

struct TemporaryHeld {
  TemporaryHeld() { ::AcquireSRWLockExclusive(&g_temporary_lock); }
  ~TemporaryHeld() { ::ReleaseSRWLockExclusive(&g_temporary_lock); }
  TemporaryHeld(const TemporaryHeld&) = delete;
  TemporaryHeld& operator=(const TemporaryHeld&) = delete;
};

// Marks the open file for removal; it goes when the viewer has ended, which
// the next handler (the default one) sees to.
BOOL WINAPI remove_on_interrupt(DWORD) {
  const TemporaryHeld held;
  if (!g_temporary.empty()) platform::delete_entry(g_temporary);
  return FALSE;
}

// The viewer writes its output through the C streams; on Windows they would
// turn every "\n" into CR LF. They are set to binary before main runs, so
// that the bytes come out as on every other host. A console is told to read
// them as UTF-8 (the glyphs) with colour sequences (the @X codes).
const bool g_streams_ready = [] {
  ::_setmode(::_fileno(stdin), _O_BINARY);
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

void change_removed_file(const std::function<std::string()>& change) {
  static const bool handler_set = ::SetConsoleCtrlHandler(remove_on_interrupt, TRUE);
  (void)handler_set;
  const TemporaryHeld held;
  g_temporary = change();
}

}  // namespace filescreens::view
