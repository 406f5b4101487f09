// The viewer's dealings with Windows: the console for terminals and keys,
// the C runtime's descriptors for the files it reads and writes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "view/terminal.h"

namespace filescreens::view {
namespace {

bool is_console(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

// A path in the code page the program's arguments came in, as UTF-16.
std::wstring to_wide(const std::string& path) {
  const int size = static_cast<int>(path.size());
  std::wstring wide(
      static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0)),
      L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string from_wide(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  std::string path(static_cast<std::size_t>(::WideCharToMultiByte(CP_ACP, 0, wide.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                   '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, path.data(), static_cast<int>(path.size()),
                        nullptr, nullptr);
  return path;
}

FileIdentity identity_of(HANDLE handle) {
  FileIdentity identity;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return identity;
  identity.kind = EntryKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info)) {
    return identity;
  }
  identity.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kDirectory
                                                                     : EntryKind::kRegularFile;
  identity.device = info.dwVolumeSerialNumber;
  identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

// A handle that only asks about the file (links followed), or nothing.
HANDLE open_for_asking(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The temporary file being written, which a console interrupt (Ctrl-C,
// Ctrl-Break, a closed console) removes before the viewer ends. The handler
// runs in a thread of its own, so the name is only touched under the lock.
std::wstring g_temporary;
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
  if (!g_temporary.empty()) ::DeleteFileW(g_temporary.c_str());
  return FALSE;
}

// The C runtime's words for the few failures of the calls below.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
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

bool input_is_terminal() {
  return is_console(STD_INPUT_HANDLE);
}
bool output_is_terminal() {
  return is_console(STD_OUTPUT_HANDLE);
}
bool is_terminal(int descriptor) {
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)), &mode) != 0;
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

int open_input(const std::string& path, int& error) {
  const std::wstring wide = to_wide(path);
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

const char kPathSeparators[] = "\\/:";

FileIdentity identify_path(const std::string& path) {
  HANDLE handle = open_for_asking(to_wide(path));
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = identity_of(handle);
  ::CloseHandle(handle);
  return identity;
}

FileIdentity identify_descriptor(int descriptor) {
  return identity_of(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)));
}

// A link (a reparse point) is read as the full path of the file it leads to;
// one that leads nowhere is taken as no link.
std::optional<std::string> link_target(const std::string& path) {
  const std::wstring wide = to_wide(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return std::nullopt;
  }
  HANDLE handle = open_for_asking(wide);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring target(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
  ::CloseHandle(handle);
  if (length == 0 || length >= target.size()) return std::nullopt;
  target.resize(length);
  return from_wide(target);
}

int open_output(const std::string& path, int& error) {
  const int output = ::_wopen(to_wide(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  error = output < 0 ? errno : 0;
  return output;
}

int create_temporary(const std::string& path, const std::string&, int& error) {
  static const bool handler_set = ::SetConsoleCtrlHandler(remove_on_interrupt, TRUE);
  (void)handler_set;
  const std::wstring wide = to_wide(path);
  const TemporaryHeld held;
  // Shared for deleting, so that the interrupt handler can remove it while
  // it is open. The attributes stay the new file's own (a read-only old
  // file refuses the rename anyway).
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = errno_of(::GetLastError());
    return -1;
  }
  const int output = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
  if (output < 0) {
    error = errno;
    ::CloseHandle(handle);
    ::DeleteFileW(wide.c_str());
    return -1;
  }
  g_temporary = wide;
  error = 0;
  return output;
}

long write_some(int output, const char* data, std::size_t size, int& error) {
  const int put =
      ::_write(output, data, static_cast<unsigned int>(std::min<std::size_t>(size, 1u << 30)));
  error = put < 0 ? errno : 0;
  return put;
}

bool close_output(int output, bool sync, int& error) {
  error = sync && ::_commit(output) != 0 ? errno : 0;
  if (::_close(output) != 0 && error == 0) error = errno;
  return error == 0;
}

bool put_temporary_in_place(const std::string& temporary, const std::string& to, int& error) {
  const TemporaryHeld held;
  if (::MoveFileExW(to_wide(temporary).c_str(), to_wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    g_temporary.clear();
    return true;
  }
  error = errno_of(::GetLastError());
  return false;
}

void remove_temporary(const std::string& temporary) noexcept {
  const TemporaryHeld held;
  g_temporary.clear();
  ::DeleteFileW(to_wide(temporary).c_str());
}

}  // namespace filescreens::view
