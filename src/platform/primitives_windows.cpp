// The primitives for Windows. Names are CP437 bytes; every call turns them
// into UTF-16 and uses the wide-character Win32 API. GetLastError codes 1 to
// 34 are the DOS codes themselves; the few later codes that matter map to
// their DOS meaning in one place (fault_of).
#ifndef _CRT_RAND_S
#define _CRT_RAND_S  // rand_s, the CRT's door to the system's random source
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "platform/primitives.h"

namespace filescreens::platform {
namespace {

// The exit status of a program that an interrupt ended, as cmd.exe shows it.
constexpr DWORD kControlCExit = 0xC000013A;
// Exit statuses from here up are NTSTATUS errors: a crash (0xC0000005, an
// access violation) or a termination forced with such a code. cmd.exe never
// ends with one by itself.
constexpr DWORD kFirstErrorStatus = 0xC0000000;

constexpr UINT kSystemCodePage = 437;

volatile LONG g_break_request = 0;
// The mutex that stands for the staging lock; null until first asked for.
HANDLE g_lock = nullptr;
bool g_locked = false;

std::wstring to_wide(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(kSystemCodePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(kSystemCodePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

// A character that CP437 lacks becomes "?".
std::string to_bytes(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(kSystemCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(kSystemCodePage, 0, wide.data(), size, bytes.data(), length, nullptr,
                        nullptr);
  return bytes;
}

// The wide path of a host path; "" stands for the current directory.
std::wstring wide_path(const std::string& path) {
  const std::wstring wide = to_wide(path);
  return wide.empty() ? L"." : wide;
}

// No component of a path may be longer than this on Windows' file systems; wine
// does not say so itself, so opening and creating check it first.
constexpr std::size_t kLongestComponent = 255;

bool has_too_long_component(const std::wstring& path) {
  std::size_t start = 0;
  for (std::size_t end; (end = path.find(L'\\', start)) != std::wstring::npos; start = end + 1) {
    if (end - start > kLongestComponent) return true;
  }
  return path.size() - start > kLongestComponent;
}

// The system's words for an error code, without the line end and the full
// stop that FormatMessageW puts after them.
std::string reason_text(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "";
  std::wstring wide(text, length);
  ::LocalFree(text);
  while (!wide.empty() &&
         std::wstring_view(L"\r\n .").find(wide.back()) != std::wstring_view::npos) {
    wide.pop_back();
  }
  return to_bytes(wide);
}

// The DOS code of a Windows error code.
DosCode code_of(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return DosCode::kDiskFull;
    case ERROR_INVALID_NAME:
      return DosCode::kInvalidName;
    case ERROR_FILENAME_EXCED_RANGE:
      return DosCode::kNameTooLong;
    case ERROR_DIRECTORY:  // a file where a directory is meant
      return DosCode::kPathNotFound;
    case ERROR_DIR_NOT_EMPTY:
      return DosCode::kAccessDenied;
    case ERROR_ALREADY_EXISTS:
      return DosCode::kFileExists;
    default:
      // Codes 1 to 34, and 80 (the file exists), are the DOS codes themselves.
      const bool dos_code = (error >= 1 && error <= 34) || error == ERROR_FILE_EXISTS;
      return dos_code ? static_cast<DosCode>(error) : DosCode::kGeneralFailure;
  }
}

Fault fault_of(DWORD error) {
  return {code_of(error), static_cast<int>(error)};
}

Fault last_fault() {
  return fault_of(::GetLastError());
}

// The C library's errno for the failures the programs word themselves, as
// the C runtime maps them for its own file calls; any other reads as an I/O
// error.
int errno_of(DWORD error) {
  struct Errno {
    DWORD error;
    int errno_value;
  };
  constexpr Errno kErrnos[] = {
      {ERROR_FILE_EXISTS, EEXIST},          {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_FILE_NOT_FOUND, ENOENT},       {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_DRIVE, ENOENT},        {ERROR_BAD_NETPATH, ENOENT},
      {ERROR_BAD_NET_NAME, ENOENT},         {ERROR_BAD_PATHNAME, ENOENT},
      {ERROR_FILENAME_EXCED_RANGE, ENOENT}, {ERROR_INVALID_NAME, EINVAL},
      {ERROR_INVALID_PARAMETER, EINVAL},    {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EACCES},    {ERROR_LOCK_VIOLATION, EACCES},
      {ERROR_WRITE_PROTECT, EACCES},        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},    {ERROR_NOT_SAME_DEVICE, EXDEV},
      {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},     {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},     {ERROR_INVALID_HANDLE, EBADF},
      {ERROR_BROKEN_PIPE, EPIPE},           {ERROR_NO_DATA, EPIPE},
  };
  for (const Errno& known : kErrnos) {
    if (known.error == error) return known.errno_value;
  }
  return EIO;
}

DWORD attributes_of(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str());
}

bool exists(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES;
}

bool is_directory_attribute(DWORD attributes) {
  return exists(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_read_only_attribute(DWORD attributes) {
  return exists(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The handle, or INVALID_HANDLE_VALUE with the last error set.
HANDLE open_handle(const std::wstring& path, Access access) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (has_too_long_component(path)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  if (access == Access::kRead) {
    if (is_directory_attribute(attributes_of(path))) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // Wine running as root does not refuse a directory itself.
  if (is_directory_attribute(attributes_of(path))) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const DWORD rights = access == Access::kAppended ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
  HANDLE handle = ::CreateFileW(path.c_str(), rights, share, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE && access == Access::kEmptied &&
      ::GetFileType(handle) == FILE_TYPE_DISK && !::SetEndOfFile(handle)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    ::SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}
HANDLE as_handle(Handle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

Handle as_os_handle(HANDLE handle) {
  return reinterpret_cast<Handle>(handle);
}

// 0 when all of the bytes went out, else the last error (ERROR_DISK_FULL
// when a write took nothing).
DWORD write_all(HANDLE handle, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(handle, data, chunk, &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_DISK_FULL;
    data += put;
    size -= put;
  }
  return 0;
}

// -1 with the last error set, else the count (0 at the end; a pipe whose
// writer has gone has ended too).
std::int64_t read_some(HANDLE handle, char* buffer, std::size_t size) noexcept {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (::ReadFile(handle, buffer, chunk, &got, nullptr)) return got;
  return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

// Large blocks keep the number of read and write calls for a big file low.
constexpr std::size_t kCopyBlock = 64 * 1024;

// Copies until the end of from's data: 0 when done, else the last error of
// the failing read or write (ERROR_DISK_FULL when a write took nothing).
DWORD copy_all(HANDLE from, HANDLE to) {
  std::vector<char> block(kCopyBlock);
  for (;;) {
    const std::int64_t got = read_some(from, block.data(), block.size());
    if (got < 0) return ::GetLastError();
    if (got == 0) return 0;
    if (const DWORD error = write_all(to, block.data(), static_cast<std::size_t>(got))) {
      return error;
    }
  }
}

// The search pattern of all entries of a directory of the system ("" is the
// current one; one ending in a separator or a drive colon is used as it is).
std::wstring all_entries_of(const std::string& dir) {
  if (dir.empty()) return L"*";
  std::wstring pattern = to_wide(dir);
  const wchar_t last = pattern.back();
  if (last != L'\\' && last != L':') pattern += L'\\';
  return pattern + L'*';
}

// The path of an entry that a search of all_entries_of(dir) found.
std::wstring entry_path(const std::string& dir, const wchar_t* name) {
  std::wstring pattern = all_entries_of(dir);
  pattern.pop_back();
  return pattern + name;
}

// Ends a directory search however its loop is left.
struct SearchCloser {
  HANDLE search;
  ~SearchCloser() { ::FindClose(search); }
};

bool is_dot_entry(const wchar_t* name) {
  return std::wstring_view(name) == L"." || std::wstring_view(name) == L"..";
}

// Seconds since 1601 in 100-nanosecond steps, moved to the Unix epoch.
constexpr std::int64_t kEpochDifference = 116444736000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

std::int64_t ticks_of(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

struct FileIdentity {
  bool known = false;
  BY_HANDLE_FILE_INFORMATION info{};
};

// Who a name is (volume and file index), a link followed; unknown when the
// name cannot be opened.
FileIdentity identity_of(const std::wstring& path) {
  FileIdentity identity;
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return identity;
  identity.known = ::GetFileInformationByHandle(handle, &identity.info) != 0;
  ::CloseHandle(handle);
  return identity;
}

// Whether the name can be opened with these rights (a directory included).
bool may_open(const std::wstring& path, DWORD rights) {
  HANDLE handle =
      ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

// Whether the directory can be listed: its first entry can be read.
bool may_list(const std::string& dir, DWORD& error) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(all_entries_of(dir).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND;  // a drive's root with nothing in it
  }
  ::FindClose(search);
  return true;
}

BOOL WINAPI on_control_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    ::InterlockedExchange(&g_break_request, 1);
    return TRUE;
  }
  return FALSE;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// The rename of a published screen meets a file that a board node holds open,
// perhaps while a caller downloads it; it is tried again for up to this long
// before the failure counts.
constexpr int kHeldFileWaitMilliseconds = 30000;
constexpr DWORD kRenamePauseMilliseconds = 50;
int g_held_file_wait = kHeldFileWaitMilliseconds;

// One try to replace target with source: 0, or the last error.
DWORD replace_once(const std::wstring& source, const std::wstring& target) {
  if (::MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return ::GetLastError();
}

bool is_held(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// Replaces target with source, trying again while another process holds the
// target open, for up to g_held_file_wait: 0, or the last error. waiting is
// called before each pause.
DWORD replace_waiting(const std::wstring& source, const std::wstring& target,
                      const std::function<void()>& waiting) {
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    const DWORD error = replace_once(source, target);
    if (error == 0 || !is_held(error)) return error;
    if (::GetTickCount64() - start >= static_cast<ULONGLONG>(g_held_file_wait)) return error;
    if (waiting) waiting();
    ::Sleep(kRenamePauseMilliseconds);
  }
}

// Makes what CopyFileW wrote durable: 0, or the last error.
DWORD flush_file(const std::wstring& path) {
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  const DWORD error = ::FlushFileBuffers(handle) ? 0 : ::GetLastError();
  ::CloseHandle(handle);
  return error;
}

Outcome<std::size_t> read_result(std::int64_t got) {
  if (got < 0) return {0, last_fault()};
  return {static_cast<std::size_t>(got), {}};
}

Kind kind_of(DWORD attributes, Follow follow) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return Kind::kOther;
  if (follow == Follow::kNoLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return Kind::kOther;
  return Kind::kFile;
}

Outcome<Identity> identity_of_handle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return {{}, fault_of(ERROR_INVALID_HANDLE)};
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK) return {{}, {}};
  if (!::GetFileInformationByHandle(handle, &info)) return {{}, last_fault()};
  Identity identity;
  identity.kind =
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::kDirectory : Kind::kFile;
  identity.device = info.dwVolumeSerialNumber;
  identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.links = info.nNumberOfLinks;
  return {identity, {}};
}

// A handle that only asks about the file (links followed), or INVALID_HANDLE_VALUE.
HANDLE open_for_asking(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::string reason(const Fault& fault) {
  return fault.host_error != 0 ? reason_text(static_cast<DWORD>(fault.host_error)) : "";
}

// Every fault of these primitives carries its Windows error code (a write
// that took nothing is ERROR_DISK_FULL), but the invalid names they find
// themselves.
std::string library_reason(const Fault& fault) {
  if (fault.host_error == 0) return "";
  return std::strerror(errno_of(static_cast<DWORD>(fault.host_error)));
}

std::string host_path(const std::string& name) {
  std::string host = name;
  std::replace(host.begin(), host.end(), '/', '\\');
  return host;
}

const char kPathSeparators[] = "\\/:";

Outcome<Handle> open_file(const std::string& path, Access access) {
  if (holds_nul(path)) return {kNoHandle, kInvalidNameFault};
  HANDLE handle = open_handle(wide_path(path), access);
  if (handle == INVALID_HANDLE_VALUE) return {kNoHandle, last_fault()};
  return {as_os_handle(handle), {}};
}

Outcome<Handle> create_new_file(const std::string& path) {
  if (holds_nul(path)) return {kNoHandle, kInvalidNameFault};
  const std::wstring wide = wide_path(path);
  if (has_too_long_component(wide)) return {kNoHandle, fault_of(ERROR_FILENAME_EXCED_RANGE)};
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return {as_os_handle(handle), {}};
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || exists(attributes_of(wide))) {
    return {kNoHandle, {DosCode::kFileExists, static_cast<int>(ERROR_FILE_EXISTS)}};
  }
  return {kNoHandle, fault_of(error)};
}

bool is_device(Handle handle) {
  return ::GetFileType(as_handle(handle)) != FILE_TYPE_DISK;
}

Outcome<std::size_t> read_file(Handle handle, char* buffer, std::size_t size) {
  return read_result(read_some(as_handle(handle), buffer, size));
}

// A synchronous handle moves to the end of what an overlapped read read: the
// position is put back afterwards.
Outcome<std::size_t> read_file_at(Handle handle, std::int64_t offset, char* buffer,
                                  std::size_t size) {
  LARGE_INTEGER position{}, zero{};
  if (!::SetFilePointerEx(as_handle(handle), zero, &position, FILE_CURRENT)) {
    return {0, last_fault()};
  }
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  const bool read = ::ReadFile(as_handle(handle), buffer, chunk, &got, &at) != 0;
  const DWORD error = read ? 0 : ::GetLastError();
  ::SetFilePointerEx(as_handle(handle), position, nullptr, FILE_BEGIN);
  if (!read && error != ERROR_HANDLE_EOF) return {0, fault_of(error)};
  return {read ? got : 0, {}};
}

Fault write_file(Handle handle, const char* data, std::size_t size) noexcept {
  const DWORD error = write_all(as_handle(handle), data, size);
  return error != 0 ? fault_of(error) : Fault{};
}

Fault copy_data(Handle from, Handle to) {
  const DWORD error = copy_all(as_handle(from), as_handle(to));
  return error != 0 ? fault_of(error) : Fault{};
}

Fault truncate_file(Handle handle) {
  if (is_device(handle)) return {};
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(as_handle(handle), start, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(as_handle(handle))) {
    return last_fault();
  }
  return {};
}

Outcome<std::int64_t> file_size(Handle handle) {
  if (is_device(handle)) return {0, {}};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(as_handle(handle), &size)) return {0, last_fault()};
  return {size.QuadPart, {}};
}

Fault sync_file(Handle handle) {
  if (is_device(handle)) return {};
  return ::FlushFileBuffers(as_handle(handle)) ? Fault{} : last_fault();
}

// Windows has no write-behind hint that does not wait: sync_file does it all.
void start_sync(Handle) noexcept {}

Fault close_handle(Handle handle) noexcept {
  return ::CloseHandle(as_handle(handle)) ? Fault{} : last_fault();
}

Handle standard_input() {
  return as_os_handle(::GetStdHandle(STD_INPUT_HANDLE));
}

Handle standard_output() {
  return as_os_handle(::GetStdHandle(STD_OUTPUT_HANDLE));
}

Handle standard_error() {
  return as_os_handle(::GetStdHandle(STD_ERROR_HANDLE));
}

bool is_terminal(Handle handle) {
  return is_console(as_handle(handle));
}

// The attributes stay the new file's own (a read-only old file refuses the
// rename anyway).
void copy_permissions(const std::string&, Handle) noexcept {}

Outcome<Status> probe(const std::string& path, Follow follow) {
  if (holds_nul(path)) return {{}, kInvalidNameFault};
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &data)) {
    return {{}, last_fault()};
  }
  Status status;
  status.kind = kind_of(data.dwFileAttributes, follow);
  status.read_only = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                          data.nFileSizeLow);
  return {status, {}};
}

Outcome<Identity> identify(const std::string& path) {
  if (holds_nul(path)) return {{}, kInvalidNameFault};
  HANDLE handle = open_for_asking(wide_path(path));
  if (handle == INVALID_HANDLE_VALUE) return {{}, last_fault()};
  const Outcome<Identity> identity = identity_of_handle(handle);
  ::CloseHandle(handle);
  return identity;
}

Outcome<Identity> identify(Handle handle) {
  return identity_of_handle(as_handle(handle));
}

// A link (a reparse point) is read as the full path of the file it leads to;
// one that leads nowhere is taken as no link.
std::optional<std::string> link_target(const std::string& path) {
  if (holds_nul(path)) return std::nullopt;
  const std::wstring wide = wide_path(path);
  const DWORD attributes = attributes_of(wide);
  if (!exists(attributes) || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  HANDLE handle = open_for_asking(wide);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring target(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
  ::CloseHandle(handle);
  if (length == 0 || length >= target.size()) return std::nullopt;
  target.resize(length);
  return to_bytes(target);
}

PathProbe probe_path(const std::string& path) {
  PathProbe probe;
  if (holds_nul(path)) return probe;
  const std::wstring wide = wide_path(path);
  const DWORD attributes = attributes_of(wide);
  if (!exists(attributes)) return probe;
  probe.exists = true;
  probe.directory = is_directory_attribute(attributes);
  probe.file = !probe.directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  if (probe.directory) {
    DWORD error = 0;
    probe.readable = may_list(path, error);
    probe.writable = may_open(wide, FILE_ADD_FILE);
  } else {
    probe.readable = may_open(wide, GENERIC_READ);
    probe.writable = !is_read_only_attribute(attributes) && may_open(wide, GENERIC_WRITE);
  }
  return probe;
}

// Hidden and system come from the attributes, as on DOS. A link is listed as
// what it leads to; one that leads nowhere is neither file nor directory.
// A search that finds nothing at all is a drive's root with nothing in it.
Fault visit_directory(const std::string& path, const std::function<void(const HostEntry&)>& visit) {
  if (holds_nul(path)) return kInvalidNameFault;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(all_entries_of(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Fault{} : fault_of(error);
  }
  const SearchCloser closer{search};
  do {
    if (is_dot_entry(found.cFileName)) continue;
    const std::string name = to_bytes(found.cFileName);
    HostEntry entry;
    entry.name = name;
    DWORD attributes = found.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      attributes = attributes_of(entry_path(path, found.cFileName));
    }
    if (!exists(attributes)) {
      entry.kind = Kind::kOther;
    } else {
      entry.kind = kind_of(attributes, Follow::kLinks);
      entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
      entry.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    }
    visit(entry);
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  return error == ERROR_NO_MORE_FILES ? Fault{}
                                      : Fault{DosCode::kReadFault, static_cast<int>(error)};
}

Fault check_readable_directory(const std::string& path) {
  if (holds_nul(path)) return kInvalidNameFault;
  DWORD error = 0;
  return may_list(path, error) ? Fault{} : fault_of(error);
}

std::vector<ChangedFile> list_changed_files(const std::string& path) {
  std::vector<ChangedFile> files;
  if (holds_nul(path)) return files;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(all_entries_of(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    const DWORD not_plain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (found.dwFileAttributes & not_plain) continue;
    files.push_back({to_bytes(found.cFileName),
                     (ticks_of(found.ftLastWriteTime) - kEpochDifference) / kTicksPerSecond});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return files;
}

// Windows says access denied for every refusal but a file where a directory
// is meant.
Fault refusal(Refusal why) {
  return fault_of(why == Refusal::kNotADirectory ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED);
}

// Nothing besides the read-only mark makes Windows refuse a replacement for
// good; a file held open is waited for by rename_file.
bool host_protects(const std::string&) {
  return false;
}

// A volume missing from its folder leaves nothing to list there, so there
// is nothing to tell apart from an empty area.
bool is_unmounted_disk(const std::string&) {
  return false;
}

// cmd.exe's DIR asks FindFirstFileW for the pattern itself, and leaves out
// what has the HIDDEN or SYSTEM attribute; a link is shown as it stands.
std::optional<bool> interpreter_search_finds(const std::string& pattern) {
  if (holds_nul(pattern)) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(wide_path(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  const SearchCloser closer{search};
  const DWORD not_shown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    if (!is_dot_entry(found.cFileName) && (found.dwFileAttributes & not_shown) == 0) return true;
  } while (::FindNextFileW(search, &found));
  return false;
}

Fault remove_directory(const std::string& path) {
  if (holds_nul(path)) return kInvalidNameFault;
  return ::RemoveDirectoryW(wide_path(path).c_str()) ? Fault{} : last_fault();
}

// DeleteFileW refuses an entry with the READONLY attribute: that mark is
// taken off and the deletion tried once more.
Fault delete_entry(const std::string& path) {
  if (holds_nul(path)) return kInvalidNameFault;
  const std::wstring wide = wide_path(path);
  if (::DeleteFileW(wide.c_str())) return {};
  const DWORD error = ::GetLastError();
  const DWORD attributes = attributes_of(wide);
  if (error != ERROR_ACCESS_DENIED || !exists(attributes) ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return fault_of(error);
  }
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(wide.c_str()) ? Fault{} : last_fault();
}

// A hard link where the volume takes one, else a copy (CopyFileW keeps the
// attributes and the times).
Outcome<Kept> keep_file(const std::string& path, const std::string& kept) {
  if (holds_nul(path) || holds_nul(kept)) return {Kept::kKept, kInvalidNameFault};
  const std::wstring wide = wide_path(path);
  const std::wstring kept_wide = wide_path(kept);
  if (!exists(attributes_of(wide))) return {Kept::kNothingToKeep, {}};
  if (exists(attributes_of(kept_wide))) return {Kept::kNameTaken, {}};
  if (::CreateHardLinkW(kept_wide.c_str(), wide.c_str(), nullptr)) return {Kept::kKept, {}};
  if (!::CopyFileW(wide.c_str(), kept_wide.c_str(), TRUE)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return {Kept::kNameTaken, {}};
    return {Kept::kKept, fault_of(error)};
  }
  if (const DWORD error = flush_file(kept_wide)) {
    ::DeleteFileW(kept_wide.c_str());
    return {Kept::kKept, fault_of(error)};
  }
  return {Kept::kKept, {}};
}

// A target that a board node holds open refuses the replacement for a while
// (access denied or a sharing violation): it is tried again for up to
// g_held_file_wait, then the failure counts and the old file stays. Wine
// running as root does not refuse a read-only target itself.
Fault rename_file(const std::string& from, const std::string& to,
                  const std::function<void()>& waiting) {
  if (holds_nul(from) || holds_nul(to)) return kInvalidNameFault;
  const std::wstring source = wide_path(from);
  const std::wstring target = wide_path(to);
  if (is_read_only_attribute(attributes_of(target))) return fault_of(ERROR_ACCESS_DENIED);
  const DWORD error = replace_waiting(source, target, waiting);
  return error != 0 ? fault_of(error) : Fault{};
}

int held_file_wait() {
  return g_held_file_wait;
}

void set_held_file_wait(int milliseconds) {
  g_held_file_wait = milliseconds;
}

bool names_equal(const std::string& a, const std::string& b) {
  const std::wstring x = to_wide(a);
  const std::wstring y = to_wide(b);
  return ::CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

std::string current_directory() {
  const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return "";
  std::wstring buffer(length, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(length, buffer.data());
  if (got == 0 || got >= length) return "";
  buffer.resize(got);
  return to_bytes(buffer);
}

std::int64_t process_id() {
  return static_cast<std::int64_t>(::GetCurrentProcessId());
}

std::uint64_t random_number() noexcept {
  unsigned int high = 0, low = 0;
  if (rand_s(&high) == 0 && rand_s(&low) == 0) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  }
  // Without the random source a count keeps numbers of one process apart and
  // the clock those of processes that share an id.
  static std::uint64_t count = 0;
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  return static_cast<std::uint64_t>(ticks_of(now)) ^ (++count * 0x9E3779B97F4A7C15u);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int size = static_cast<int>(std::strlen(argv[i]));
    const int length = ::MultiByteToWideChar(CP_ACP, 0, argv[i], size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, argv[i], size, wide.data(), length);
    args.push_back(to_bytes(wide));
  }
  return args;
}

std::optional<std::string> raw_command_tail() {
  const wchar_t* line = ::GetCommandLineW();
  // cmd's rule: the program name ends at the first blank or tab outside
  // double quotes.
  bool quoted = false;
  for (; *line != L'\0'; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  return to_bytes(line);
}

std::string interpreter_name(const std::string& name) {
  std::string read = name;
  std::replace(read.begin(), read.end(), '/', '\\');
  return read;
}

// The prefixes of Win32's own namespaces: the primitives take them, cmd.exe
// takes neither as a path.
InterpreterRefusal interpreter_refusal(const std::string& name) {
  if (name.find('%') != std::string::npos) return InterpreterRefusal::kExpanded;
  for (const char* prefix : {"\\\\?\\", "\\\\.\\"}) {
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return InterpreterRefusal::kPrefix;
  }
  return InterpreterRefusal::kNone;
}

// Windows keeps environment names without case; they are given here in
// upper case so that ComSpec is found as COMSPEC.
std::vector<std::string> environment() {
  std::vector<std::string> entries;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    std::wstring text = entry;
    const std::size_t equals = text.find(L'=', 1);
    const std::size_t name_end = equals == std::wstring::npos ? text.size() : equals;
    ::CharUpperBuffW(text.data(), static_cast<DWORD>(name_end));
    entries.push_back(to_bytes(text));
  }
  ::FreeEnvironmentStringsW(block);
  return entries;
}

std::string program_file() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) return "";
    if (got < buffer.size()) return to_bytes(buffer.substr(0, got));
    buffer.resize(buffer.size() * 2);
  }
}

// cmd.exe is the interpreter, and Windows always names it in ComSpec.
std::string bundled_interpreter_name() {
  return "";
}

namespace {

// Whether the interpreter is cmd.exe: its path ends in cmd.exe, in any case.
bool is_cmd_exe(const std::string& path) {
  const std::string name = "cmd.exe";
  return path.size() >= name.size() && names_equal(path.substr(path.size() - name.size()), name);
}

}  // namespace

// The command line is the quoted path, then "/C" and the command as it
// stands: cmd.exe reads the rest of its line as the command. Before that it
// reads two settings of the registry: AutoRun, a command it runs first, and
// DelayedExpansion, which expands !NAME! inside quotes too; /D skips the one
// and /V:OFF turns the other off.
Outcome<InterpreterEnd> run_interpreter(const std::string& path, const std::string& command,
                                        InterpreterMessages messages) {
  if (path.find_first_of(std::string("\"\0", 2)) != std::string::npos || holds_nul(command)) {
    return {{}, kInvalidNameFault};
  }
  // cmd.exe misreads its own command line when its path is written with "/".
  std::string line = "\"" + host_path(path) + "\"";
  if (!command.empty()) line += (is_cmd_exe(path) ? " /D /V:OFF /C " : " /C ") + command;
  std::wstring wide_line = to_wide(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // A quiet run's interpreter writes its messages into the null device.
  HANDLE discarded = INVALID_HANDLE_VALUE;
  if (messages == InterpreterMessages::kDiscarded) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    discarded = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (discarded != INVALID_HANDLE_VALUE) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = discarded;
  }
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, wide_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
  const DWORD start_error = started ? 0 : ::GetLastError();
  if (discarded != INVALID_HANDLE_VALUE) ::CloseHandle(discarded);
  if (!started) {
    return {{}, fault_of(start_error == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : start_error)};
  }
  ::CloseHandle(process.hThread);
  // Without its status nothing says whether the command did its work.
  DWORD status = 0;
  const bool waited = ::WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                      ::GetExitCodeProcess(process.hProcess, &status);
  const DWORD error = ::GetLastError();
  ::CloseHandle(process.hProcess);
  if (!waited) return {{}, fault_of(error)};
  // An interpreter that an interrupt ended stops its caller too.
  if (status == kControlCExit) {
    ::InterlockedExchange(&g_break_request, 1);
    return {{Ending::kInterrupted, 0}, {}};
  }
  if (status >= kFirstErrorStatus) return {{Ending::kKilled, 0}, {}};
  return {{Ending::kExited, static_cast<int>(status)}, {}};
}

bool interpreter_status_tells() {
  return false;
}

// The lock is a named mutex of the directory's identity (volume and file
// index): it leaves no file behind, and the system lets it go when the
// process ends, however it ends.
Outcome<bool> lock_current_directory(LockWait wait) {
  if (g_locked) return {true, {}};
  if (g_lock == nullptr) {
    const FileIdentity identity = identity_of(L".");
    if (!identity.known) return {false, last_fault()};
    const std::wstring name = L"Global\\filescreens-staging-" +
                              std::to_wstring(identity.info.dwVolumeSerialNumber) + L"-" +
                              std::to_wstring(identity.info.nFileIndexHigh) + L"-" +
                              std::to_wstring(identity.info.nFileIndexLow);
    g_lock = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (g_lock == nullptr) return {false, last_fault()};
  }
  // Polls rather than waiting for ever, so that a break ends the wait soon.
  for (;;) {
    const DWORD got = ::WaitForSingleObject(g_lock, wait == LockWait::kTry ? 0 : 20);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return {g_locked = true, {}};
    if (got != WAIT_TIMEOUT) return {false, last_fault()};
    if (wait == LockWait::kTry || g_break_request != 0) return {false, {}};
  }
}

ClockReading read_clock() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks = ticks_of(now) - kEpochDifference;
  return {ticks / kTicksPerSecond, static_cast<int>(ticks % kTicksPerSecond / 100000)};
}

LocalTime local_time(std::int64_t seconds) {
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(seconds * kTicksPerSecond + kEpochDifference);
  FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{}, local{};
  ::FileTimeToSystemTime(&utc, &universal);
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) local = universal;
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

int console_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(as_handle(standard_error()), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// On a console the CP437 bytes become their characters (WriteConsoleW), the
// colour sequences read by the console itself; elsewhere the bytes go out
// as they are, as on every other host.
void console_write(const std::string& bytes) noexcept {
  HANDLE out = as_handle(standard_error());
  if (!is_console(out)) {
    write_all(out, bytes.data(), bytes.size());
    return;
  }
  static bool sequences_on = false;
  if (!sequences_on) {
    DWORD mode = 0;
    ::GetConsoleMode(out, &mode);
    ::SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    sequences_on = true;
  }
  try {
    const std::wstring text = to_wide(bytes);
    DWORD put = 0;
    ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
  } catch (...) {
  }
}

// Windows reuses no closed standard handle for a new file, and has no
// signals to set.
void prepare_process() noexcept {}

// A process started in a new process group begins with Ctrl-C ignored: the
// first call turns it back on.
void install_break_handler() {
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  ::SetConsoleCtrlHandler(on_control_event, TRUE);
}

bool break_requested() {
  return g_break_request != 0;
}

void clear_break_request() {
  ::InterlockedExchange(&g_break_request, 0);
}

void discard_typed_keys() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (is_console(in)) ::FlushConsoleInputBuffer(in);
}

void end_by_interrupt() {
  ::ExitProcess(kControlCExit);
}

}  // namespace filescreens::platform
