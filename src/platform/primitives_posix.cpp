// The primitives for POSIX hosts. A failing call becomes a DOS-style code in
// one place (fault_of), which keeps the errno for the words of the failure.
// FILESCREENS_LINUX_CALLS (set by CMakeLists.txt on Linux, unless the build
// asks for the portable calls) picks Linux's own calls where it has faster or
// finer ones; beside each stands the plain POSIX way of every other host.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#ifdef FILESCREENS_LINUX_CALLS
#include <sys/random.h>
#endif
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string_view>

#include "platform/primitives.h"

#include "platform/fault_points.h"

extern char** environ;

namespace filescreens::platform {
namespace {

volatile std::sig_atomic_t g_break_request = 0;
// The open current directory whose flock is the staging lock; -1 until taken.
int g_lock_fd = -1;

bool directory_exists(const std::string& host) {
  struct stat st;
  return ::stat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parent_of(const std::string& host) {
  const auto slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// ENOENT names a missing file only when the directory that should hold it
// exists. EFBIG is the file-size limit (ulimit -f), which fills a file as a
// full disk does.
DosCode dos_code_for_errno(int error, const std::string& host) {
  switch (error) {
    case ENOENT:
      return directory_exists(parent_of(host)) ? DosCode::kFileNotFound : DosCode::kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return DosCode::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosCode::kNoFreeHandle;
    case EACCES:
    case EPERM:
    case EISDIR:
      return DosCode::kAccessDenied;
    case ENOMEM:
      return DosCode::kInsufficientMemory;
    case E2BIG:
      return DosCode::kInvalidEnvironment;
    case ENOEXEC:
      return DosCode::kInvalidFormat;
    case ENXIO:
    case ENODEV:
      return DosCode::kInvalidDrive;
    case EXDEV:
      return DosCode::kNotSameDevice;
    case EROFS:
      return DosCode::kWriteProtected;
    case EBUSY:
    case ETXTBSY:
      return DosCode::kSharingViolation;
    case EAGAIN:
      return DosCode::kLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosCode::kDiskFull;
    case ENAMETOOLONG:
      return DosCode::kNameTooLong;
    default:
      return DosCode::kGeneralFailure;
  }
}

// The fault of a failed call on the host path (a handle's call: "").
Fault fault_of(int error, const std::string& host) {
  return {dos_code_for_errno(error, host), error};
}

Fault handle_fault(int error) {
  return fault_of(error, "");
}

// A directory whose entries failed to be read after it was opened.
Fault read_fault(int error) {
  return {DosCode::kReadFault, error};
}

// The path a call is given: "" stands for the current directory.
const char* or_current(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

// The kernel refuses to replace or remove an entry marked immutable or
// append-only, and to rename anything into or out of a directory so marked,
// root included. A host or file system without these attributes has none set.
bool is_unchangeable(const std::string& host) {
#if defined(FILESCREENS_LINUX_CALLS)
  struct statx sx {};
  return ::statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
         (sx.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
#elif defined(UF_IMMUTABLE) && defined(SF_IMMUTABLE) && defined(UF_APPEND) && defined(SF_APPEND)
  // The BSDs and macOS (chflags uchg, schg, uappnd, sappnd).
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0 &&
         (st.st_flags & (UF_IMMUTABLE | SF_IMMUTABLE | UF_APPEND | SF_APPEND)) != 0;
#else
  (void)host;
  return false;
#endif
}

// In a sticky directory only the entry's owner, the directory's owner or a
// privileged process may replace an entry.
bool sticky_refuses(const std::string& host) {
  struct stat dir, entry;
  if (::stat(parent_of(host).c_str(), &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) return false;
  if (::lstat(host.c_str(), &entry) != 0) return false;
  const uid_t user = ::geteuid();
  return user != 0 && entry.st_uid != user && dir.st_uid != user;
}

// The descriptor, or -1 with errno set (EISDIR for a directory).
int open_descriptor(const std::string& host, Access access) {
  int flags = O_CLOEXEC | O_NOCTTY;
  if (access == Access::kRead) {
    flags |= O_RDONLY;
  } else {
    flags |= O_WRONLY | O_CREAT | (access == Access::kEmptied ? O_TRUNC : 0) |
             (access == Access::kAppended ? O_APPEND : 0);
  }
  int fd;
  do {
    fd = ::open(host.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return Kind::kFile;
  return S_ISDIR(mode) ? Kind::kDirectory : Kind::kOther;
}

// The type comes from the directory where the file system gives it; only
// links and entries of unknown type cost a stat (which follows a link, as DOS
// sees the file it names). A link that leads nowhere is neither a file nor a
// directory.
Kind entry_kind(int dir_fd, const char* name, unsigned char type) {
  switch (type) {
    case DT_DIR:
      return Kind::kDirectory;
    case DT_REG:
      return Kind::kFile;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return Kind::kOther;
  }
  struct stat st;
  if (::fstatat(dir_fd, name, &st, 0) != 0) return Kind::kOther;
  return kind_of(st.st_mode);
}

// Hands one entry of a directory read to visit, "." and ".." left out. A
// name beginning with "." is the host's mark of a hidden entry.
void visit_entry(int dir_fd, const char* name, unsigned char type,
                 const std::function<void(const HostEntry&)>& visit) {
  HostEntry entry;
  entry.name = name;
  if (entry.name == "." || entry.name == "..") return;
  entry.hidden = entry.name[0] == '.';
  entry.kind = entry_kind(dir_fd, name, type);
  visit(entry);
}

// copy_file_range is asked for this much at a time; the plain copy moves
// blocks of kCopyBlock bytes.
#ifdef FILESCREENS_LINUX_CALLS
constexpr std::size_t kCopyChunk = 1 << 30;
#endif
constexpr std::size_t kCopyBlock = 1 << 20;

#ifdef FILESCREENS_LINUX_CALLS
// One getdents64 call takes this many bytes of entries (about 40,000 names):
// a big directory is read in few calls.
constexpr std::size_t kDirectoryReadSize = 1 << 20;
#endif

// Writes all of the bytes: 0 when done, else the errno of the failing write,
// or kShortWrite when a write took nothing.
constexpr int kShortWrite = -1;

int write_all(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return kShortWrite;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

// Appends the rest of in's data to out, inside the kernel where the host can
// (copy_file_range), else in large reads and writes: 0 when done, else the
// errno of the failing copy, read or write, or kShortWrite.
int copy_all(int in, int out) {
#ifdef FILESCREENS_LINUX_CALLS
  for (bool first = true;; first = false) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
    if (copied > 0) continue;
    if (copied < 0 && errno == EINTR) continue;
    // Nothing at the start may be a file whose size says 0 but that has data
    // to read (as under /proc); the plain loop finds out.
    if (copied == 0 && !first) return 0;
    // Hosts and file systems without it, or files it does not take (a pipe, a
    // device, one opened for appending, two file systems on an old kernel):
    // the plain loop does the rest.
    if (copied < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EBADF) {
      return errno;
    }
    break;
  }
#endif
  const std::unique_ptr<char[]> block(new char[kCopyBlock]);
  for (;;) {
    const ssize_t got = ::read(in, block.get(), kCopyBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (const int error = write_all(out, block.get(), static_cast<std::size_t>(got))) {
      return error;
    }
  }
}

// Copies the file at from into the new file to with its mode and times and
// writes it to disk: 0, EEXIST when to exists, else the errno of the failure
// (to is removed then).
int copy_with_times(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return errno;
  const OwnedHandle in_owner{in};
  struct stat st;
  if (::fstat(in, &st) != 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
  if (out < 0) return errno;
  const OwnedHandle out_owner{out};
#ifdef __APPLE__
  const timespec times[2] = {st.st_atimespec, st.st_mtimespec};
#else
  const timespec times[2] = {st.st_atim, st.st_mtim};
#endif
  int error = copy_all(in, out);
  if (error == kShortWrite) error = ENOSPC;
  if (error == 0 && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0 ||
                     ::fsync(out) != 0)) {
    error = errno;
  }
  if (error != 0) ::unlink(to.c_str());
  return error;
}

// A number from the host's random source; nullopt without one.
std::optional<std::uint64_t> random_source_number() noexcept {
  std::uint64_t number = 0;
#if defined(FILESCREENS_LINUX_CALLS)
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
  return std::nullopt;
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || \
    defined(__DragonFly__)
  // Their arc4random never fails and needs no descriptor.
  number = ::arc4random();
  return (number << 32) | ::arc4random();
#else
  // The random device, only read and never made: only a character device
  // there counts.
  int fd;
  do {
    fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  const OwnedHandle owner{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  ssize_t got;
  do {
    got = ::read(fd, &number, sizeof number);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof number)) return std::nullopt;
  return number;
#endif
}

void on_interrupt(int) {
  g_break_request = 1;
}

void set_interrupt_action(void (*action)(int)) {
  struct sigaction sa {};
  sa.sa_handler = action;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
}

InterpreterEnd ending_of(int status) {
  if (WIFEXITED(status)) return {Ending::kExited, WEXITSTATUS(status)};
  const int signal = WTERMSIG(status);
  return {signal == SIGINT || signal == SIGQUIT ? Ending::kInterrupted : Ending::kKilled, 0};
}
#ifdef FILESCREENS_LINUX_CALLS
// The fstab the host mounts its disks by; a test names its own.
const char kFstab[] = "/etc/fstab";
const char kFstabTestHook[] = "FILESCREENS_TEST_FSTAB";
const char kMountInfo[] = "/proc/self/mountinfo";

// A path of fstab or mountinfo with its octal escapes (\040 for a blank) undone.
std::string unescaped(const std::string& field) {
  const auto is_octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string path;
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] == '\\' && at + 3 < field.size() && is_octal(field[at + 1]) &&
        is_octal(field[at + 2]) && is_octal(field[at + 3])) {
      path += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 +
                                (field[at + 3] - '0'));
      at += 3;
    } else {
      path += field[at];
    }
  }
  return path;
}

// The path with links and "." and ".." resolved, or "" when it cannot be.
std::string canonical(const std::string& host) {
  char* resolved = ::realpath(host.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string path = resolved;
  std::free(resolved);
  return path;
}

bool has_option(const std::string& options, const std::string& wanted) {
  std::istringstream list(options);
  for (std::string option; std::getline(list, option, ',');) {
    if (option == wanted) return true;
  }
  return false;
}

// Whether an fstab entry without noauto mounts a disk at the path.
bool fstab_mounts_at(const std::string& path) {
  const char* hook = std::getenv(kFstabTestHook);
  std::ifstream fstab(hook != nullptr ? hook : kFstab);
  for (std::string line; std::getline(fstab, line);) {
    std::istringstream fields(line);
    std::string device, mount_point, type, options;
    if (!(fields >> device >> mount_point) || device[0] == '#') continue;
    fields >> type >> options;
    if (mount_point[0] != '/' || has_option(options, "noauto")) continue;
    if (canonical(unescaped(mount_point)) == path) return true;
  }
  return false;
}

// Whether something is mounted at the path now, as this process sees it.
bool mounted_at(const std::string& path) {
  std::ifstream mounts(kMountInfo);
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mount_point;
    if (fields >> id >> parent >> device >> root >> mount_point && unescaped(mount_point) == path) {
      return true;
    }
  }
  return false;
}
#endif

// The open current directory, or -1 with errno set.
int open_current_directory() {
  int fd;
  do {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Polls for the lock rather than blocking in flock: an interrupt that came
// just before a blocking flock would be lost and leave the run waiting for
// ever. A poll every 20 ms ends the wait soon after the break request is set.
// 0 when locked, EINTR after a break, else the errno.
int wait_for_lock(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (g_break_request != 0) return EINTR;
    const timespec pause{0, 20'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

std::string reason(const Fault& fault) {
  return fault.host_error != 0 ? std::strerror(fault.host_error) : "";
}

// A write that took nothing found no room: the words of a full disk.
std::string library_reason(const Fault& fault) {
  if (fault.host_error != 0) return std::strerror(fault.host_error);
  return fault.code == DosCode::kDiskFull ? std::strerror(ENOSPC) : "";
}

std::string host_path(const std::string& name) {
  std::string host = name;
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

const char kPathSeparators[] = "/";

Outcome<Handle> open_file(const std::string& path, Access access) {
  FILESCREENS_FAULT_POINT(kOpenFile);
  if (holds_nul(path)) return {kNoHandle, kInvalidNameFault};
  const int fd = open_descriptor(path, access);
  if (fd < 0) return {kNoHandle, fault_of(errno, path)};
  return {fd, {}};
}

Outcome<Handle> create_new_file(const std::string& path) {
  FILESCREENS_FAULT_POINT(kCreateNewFile);
  if (holds_nul(path)) return {kNoHandle, kInvalidNameFault};
  int fd;
  do {
    fd = ::open(path.c_str(), O_CLOEXEC | O_NOCTTY | O_WRONLY | O_CREAT | O_EXCL, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EEXIST) return {kNoHandle, {DosCode::kFileExists, EEXIST}};
  if (fd < 0) return {kNoHandle, fault_of(errno, path)};
  return {fd, {}};
}

bool is_device(Handle handle) {
  struct stat st;
  return ::fstat(static_cast<int>(handle), &st) == 0 && !S_ISREG(st.st_mode);
}

Outcome<std::size_t> read_file(Handle handle, char* buffer, std::size_t size) {
  FILESCREENS_FAULT_POINT(kReadFile);
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle), buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), {}};
    if (errno != EINTR) return {0, handle_fault(errno)};
  }
}

Outcome<std::size_t> read_file_at(Handle handle, std::int64_t offset, char* buffer,
                                  std::size_t size) {
  FILESCREENS_FAULT_POINT(kReadFileAt);
  for (;;) {
    const ssize_t got = ::pread(static_cast<int>(handle), buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return {static_cast<std::size_t>(got), {}};
    if (errno != EINTR) return {0, handle_fault(errno)};
  }
}

Fault write_file(Handle handle, const char* data, std::size_t size) noexcept {
  FILESCREENS_FAULT_POINT(kWriteFile);
  const int error = write_all(static_cast<int>(handle), data, size);
  if (error == kShortWrite) return {DosCode::kDiskFull, 0};
  return error != 0 ? handle_fault(error) : Fault{};
}

Fault copy_data(Handle from, Handle to) {
  FILESCREENS_FAULT_POINT(kCopyData);
  const int error = copy_all(static_cast<int>(from), static_cast<int>(to));
  if (error == kShortWrite) return {DosCode::kDiskFull, 0};
  return error != 0 ? handle_fault(error) : Fault{};
}

// An empty file is left alone: on ext4 a truncation to zero marks the file
// as one being replaced, and its data is then allocated and written out at
// close, which costs a big screen several milliseconds there and again when
// the next run deletes it.
Fault truncate_file(Handle handle) {
  FILESCREENS_FAULT_POINT(kTruncateFile);
  const int fd = static_cast<int>(handle);
  struct stat st;
  if (::fstat(fd, &st) != 0) return handle_fault(errno);
  if (!S_ISREG(st.st_mode)) return {};
  if (st.st_size > 0 && ::ftruncate(fd, 0) != 0) return handle_fault(errno);
  if (::lseek(fd, 0, SEEK_SET) < 0) return handle_fault(errno);
  return {};
}

Outcome<std::int64_t> file_size(Handle handle) {
  FILESCREENS_FAULT_POINT(kFileSize);
  struct stat st;
  if (::fstat(static_cast<int>(handle), &st) != 0) return {0, handle_fault(errno)};
  return {S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0, {}};
}

// EINVAL: a file that cannot be synced (a pipe, a special file) has nothing
// to make durable.
Fault sync_file(Handle handle) {
  FILESCREENS_FAULT_POINT(kSyncFile);
  if (is_device(handle)) return {};
  if (::fsync(static_cast<int>(handle)) != 0 && errno != EINVAL) return handle_fault(errno);
  return {};
}

// POSIX has no call that starts the writing without waiting for it: there
// sync_file does all of it.
void start_sync(Handle handle) noexcept {
#ifdef FILESCREENS_LINUX_CALLS
  if (!is_device(handle)) ::sync_file_range(static_cast<int>(handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)handle;
#endif
}

// An interrupted close has closed the descriptor all the same.
Fault close_handle(Handle handle) noexcept {
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return handle_fault(errno);
  FILESCREENS_FAULT_POINT(kCloseHandle);
  return {};
}

Handle standard_input() {
  return STDIN_FILENO;
}

Handle standard_output() {
  return STDOUT_FILENO;
}

Handle standard_error() {
  return STDERR_FILENO;
}

bool is_terminal(Handle handle) {
  return ::isatty(static_cast<int>(handle)) == 1;
}

void copy_permissions(const std::string& like, Handle handle) noexcept {
  struct stat st;
  if (!holds_nul(like) && ::stat(like.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::fchmod(static_cast<int>(handle), st.st_mode & 0777);
  }
}

Outcome<Status> probe(const std::string& path, Follow follow) {
  FILESCREENS_FAULT_POINT(kProbe);
  if (holds_nul(path)) return {{}, kInvalidNameFault};
  struct stat st;
  const int got = follow == Follow::kLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (got != 0) return {{}, fault_of(errno, path)};
  return {{kind_of(st.st_mode), (st.st_mode & S_IWUSR) == 0, static_cast<std::int64_t>(st.st_size)},
          {}};
}

namespace {

Identity identity_of(const struct stat& st) {
  return {kind_of(st.st_mode), static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint32_t>(st.st_nlink)};
}

}  // namespace

Outcome<Identity> identify(const std::string& path) {
  FILESCREENS_FAULT_POINT(kIdentify);
  if (holds_nul(path)) return {{}, kInvalidNameFault};
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {{}, fault_of(errno, path)};
  return {identity_of(st), {}};
}

Outcome<Identity> identify(Handle handle) {
  FILESCREENS_FAULT_POINT(kIdentify);
  struct stat st;
  if (::fstat(static_cast<int>(handle), &st) != 0) return {{}, handle_fault(errno)};
  return {identity_of(st), {}};
}

std::optional<std::string> link_target(const std::string& path) {
  if (holds_nul(path)) return std::nullopt;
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

PathProbe probe_path(const std::string& path) {
  PathProbe probe;
  struct stat st;
  if (holds_nul(path) || ::stat(or_current(path), &st) != 0) return probe;
  probe.exists = true;
  probe.directory = S_ISDIR(st.st_mode);
  probe.file = S_ISREG(st.st_mode);
  // A directory is read by listing it and written by adding entries: both
  // need the search bit as well. The effective user decides, as for the run.
  const int search = probe.directory ? X_OK : 0;
  probe.readable = ::faccessat(AT_FDCWD, or_current(path), R_OK | search, AT_EACCESS) == 0;
  probe.writable = ::faccessat(AT_FDCWD, or_current(path), W_OK | search, AT_EACCESS) == 0;
  return probe;
}

Fault visit_directory(const std::string& path, const std::function<void(const HostEntry&)>& visit) {
  FILESCREENS_FAULT_POINT(kVisitDirectory);
  if (holds_nul(path)) return kInvalidNameFault;
  int fd;
  do {
    fd = ::open(or_current(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fault_of(errno, path);
#ifdef FILESCREENS_LINUX_CALLS
  const OwnedHandle owner{fd};  // closed also when a visit throws
  // The buffer is only touched as far as the kernel fills it.
  const std::unique_ptr<char[]> buffer(new char[kDirectoryReadSize]);
  for (;;) {
    FILESCREENS_FAULT_POINT(kReadDirectory);
    const ssize_t got = ::getdents64(fd, buffer.get(), kDirectoryReadSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return read_fault(errno);
    if (got == 0) return {};
    for (ssize_t at = 0; at < got;) {
      const auto* found = reinterpret_cast<const dirent64*>(buffer.get() + at);
      at += found->d_reclen;
      visit_entry(fd, found->d_name, found->d_type, visit);
    }
  }
#else
  DIR* stream = ::fdopendir(fd);
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    return fault_of(error, path);
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(stream, ::closedir);
  for (;;) {
    FILESCREENS_FAULT_POINT(kReadDirectory);
    errno = 0;  // readdir's end and its failure differ only by errno
    const dirent* found = ::readdir(stream);
    if (found == nullptr) return errno == 0 ? Fault{} : read_fault(errno);
    visit_entry(fd, found->d_name, found->d_type, visit);
  }
#endif
}

Fault check_readable_directory(const std::string& path) {
  FILESCREENS_FAULT_POINT(kCheckReadableDirectory);
  if (holds_nul(path)) return kInvalidNameFault;
  DIR* stream = ::opendir(path.c_str());
  if (stream == nullptr) return fault_of(errno, path);
  ::closedir(stream);
  return {};
}

std::vector<ChangedFile> list_changed_files(const std::string& path) {
  if (holds_nul(path)) return {};
  DIR* stream = ::opendir(or_current(path));
  if (stream == nullptr) return {};
  std::vector<ChangedFile> files;
  while (const dirent* found = ::readdir(stream)) {
    struct stat st;
    if (::fstatat(::dirfd(stream), found->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode))
      files.push_back({found->d_name, static_cast<std::int64_t>(st.st_mtime)});
  }
  ::closedir(stream);
  return files;
}

// The errno that each refusal stands for, as the kernel would give it.
Fault refusal(Refusal why) {
  constexpr int kErrors[] = {EISDIR, EACCES, EPERM, ENOTDIR};
  return handle_fault(kErrors[static_cast<int>(why)]);
}

bool host_protects(const std::string& path) {
  return !holds_nul(path) &&
         (is_unchangeable(path) || is_unchangeable(parent_of(path)) || sticky_refuses(path));
}

bool is_unmounted_disk(const std::string& path) {
#ifdef FILESCREENS_LINUX_CALLS
  if (holds_nul(path)) return false;
  const std::string resolved = canonical(or_current(path));
  return !resolved.empty() && fstab_mounts_at(resolved) && !mounted_at(resolved);
#else
  // Without /proc/self/mountinfo what is mounted now is not known.
  (void)path;
  return false;
#endif
}

// filescreens-cmd matches by the DOS rule, which the caller applies itself.
std::optional<bool> interpreter_search_finds(const std::string&) {
  return std::nullopt;
}

// One that holds something stays: a directory where a file is expected.
Fault remove_directory(const std::string& path) {
  FILESCREENS_FAULT_POINT(kRemoveDirectory);
  if (holds_nul(path)) return kInvalidNameFault;
  if (::rmdir(path.c_str()) == 0) return {};
  if (errno == ENOTEMPTY || errno == EEXIST) return {DosCode::kAccessDenied, errno};
  return fault_of(errno, path);
}

// unlink takes no notice of the file's permission bits.
Fault delete_entry(const std::string& path) {
  FILESCREENS_FAULT_POINT(kDeleteEntry);
  if (holds_nul(path)) return kInvalidNameFault;
  return ::unlink(path.c_str()) == 0 ? Fault{} : fault_of(errno, path);
}

// A link where the file system takes one; where it does not (another file
// system mounted on the name, a file system without links, a file of another
// user that the host lets no one else link), a copy.
Outcome<Kept> keep_file(const std::string& path, const std::string& kept) {
  FILESCREENS_FAULT_POINT(kKeepFile);
  if (holds_nul(path) || holds_nul(kept)) return {Kept::kKept, kInvalidNameFault};
  if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), 0) == 0) return {Kept::kKept, {}};
  if (errno == EEXIST) return {Kept::kNameTaken, {}};
  if (errno == ENOENT && directory_exists(parent_of(path))) return {Kept::kNothingToKeep, {}};
  const int error = copy_with_times(path, kept);
  if (error == 0) return {Kept::kKept, {}};
  if (error == EEXIST) return {Kept::kNameTaken, {}};
  return {Kept::kKept, fault_of(error, path)};
}

// POSIX replaces a file that others hold open: there is nothing to wait for.
Fault rename_file(const std::string& from, const std::string& to, const std::function<void()>&) {
  FILESCREENS_FAULT_POINT(kRenameFile);
  if (holds_nul(from) || holds_nul(to)) return kInvalidNameFault;
  return ::rename(from.c_str(), to.c_str()) == 0 ? Fault{} : fault_of(errno, to);
}

int held_file_wait() {
  return 0;
}

void set_held_file_wait(int) {}

bool names_equal(const std::string& a, const std::string& b) {
  return a == b;
}

std::string current_directory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::int64_t process_id() {
  return static_cast<std::int64_t>(::getpid());
}

std::uint64_t random_number() noexcept {
  FILESCREENS_PINNED_RANDOM();
  if (const std::optional<std::uint64_t> number = random_source_number()) return *number;
  // Without the random source a count keeps numbers of one process apart and
  // the clock those of processes that share an id.
  static std::uint64_t count = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
         (++count * 0x9E3779B97F4A7C15u);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::string> raw_command_tail() {
  return std::nullopt;
}

std::string interpreter_name(const std::string& name) {
  return name;
}

InterpreterRefusal interpreter_refusal(const std::string&) {
  return InterpreterRefusal::kNone;
}

std::vector<std::string> environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

std::string program_file() {
#ifndef FILESCREENS_LINUX_CALLS
  // Plain POSIX has no way to ask; the caller then goes without.
  return "";
#else
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return "";
    if (static_cast<std::size_t>(got) < buffer.size()) return std::string(buffer.data(), got);
    buffer.resize(buffer.size() * 2);
  }
#endif
}

std::string bundled_interpreter_name() {
  return "filescreens-cmd";
}

Outcome<InterpreterEnd> run_interpreter(const std::string& path, const std::string& command,
                                        InterpreterMessages messages) {
  FILESCREENS_FAULT_POINT(kRunInterpreter);
  std::vector<std::string> args = {path};
  if (!command.empty()) {
    args.push_back("/C");
    args.push_back(command);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    if (holds_nul(arg)) return {{}, kInvalidNameFault};
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  // The child starts with the default actions of the signals this process
  // ignores or catches, so the terminal's keys reach it as usual. This
  // process keeps its own break handler meanwhile: an interrupt during the
  // command is a break request like any other.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // A quiet run's interpreter writes its messages into the null device.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (messages == InterpreterMessages::kDiscarded) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }

  pid_t child = 0;
  const int failed = ::posix_spawn(&child, path.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (failed != 0) return {{}, fault_of(failed, host_path(path))};
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // Without its status nothing says whether the command did its work.
    if (errno != EINTR) return {{}, fault_of(errno, host_path(path))};
  }
  // As POSIX asks of callers of system(): a command that the interrupt or
  // quit key ended stops its caller too.
  const InterpreterEnd end = ending_of(status);
  if (end.ending == Ending::kInterrupted) g_break_request = 1;
  return {end, {}};
}

bool interpreter_status_tells() {
  return true;
}

Outcome<bool> lock_current_directory(LockWait wait) {
  FILESCREENS_FAULT_POINT(kLockCurrentDirectory);
  if (g_lock_fd < 0) g_lock_fd = open_current_directory();
  if (g_lock_fd < 0) return {false, fault_of(errno, ".")};
  if (wait == LockWait::kTry) {
    if (::flock(g_lock_fd, LOCK_EX | LOCK_NB) == 0) return {true, {}};
    if (errno == EWOULDBLOCK) return {false, {}};
    return {false, fault_of(errno, ".")};
  }
  const int error = wait_for_lock(g_lock_fd);
  if (error == 0) return {true, {}};
  if (error == EINTR) return {false, {}};
  return {false, fault_of(error, ".")};
}

ClockReading read_clock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 10000000)};
}

LocalTime local_time(std::int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm fields {};
  ::localtime_r(&t, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

int console_columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void console_write(const std::string& bytes) noexcept {
  write_all(STDERR_FILENO, bytes.data(), bytes.size());
}

// A descriptor that is closed is taken by the next file opened; the null
// device holds its place. Where it is missing, the root directory does,
// which takes no data either.
void prepare_process() noexcept {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (::open("/dev/null", O_RDWR | O_NOCTTY) < 0) ::open("/", O_RDONLY | O_DIRECTORY);
  }
  std::signal(SIGCHLD, SIG_DFL);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void install_break_handler() {
  set_interrupt_action(on_interrupt);
}

bool break_requested() {
  return g_break_request != 0;
}

void clear_break_request() {
  g_break_request = 0;
}

void discard_typed_keys() {
  if (::isatty(STDIN_FILENO) == 1) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void end_by_interrupt() {
  set_interrupt_action(SIG_DFL);
  ::raise(SIGINT);
  std::_Exit(128 + SIGINT);
}

}  // namespace filescreens::platform
