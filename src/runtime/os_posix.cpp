// The operating-system seam for POSIX hosts. OS failures become DOS-style
// error codes in one place (dos_code_for_errno) and then run errors.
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

#include "runtime/os.h"
#include "runtime/run_error.h"

extern char** environ;

namespace filescreens::os {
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

// ENOENT names a missing file only when the directory that should hold it exists.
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
    default:
      return DosCode::kGeneralFailure;
  }
}

// The failing call as the report's line in words names it: the name it was
// given (the system's, not the host's) and the system's words for the error.
FailedCall failed_call(int error, const std::string& name) {
  return {name, std::strerror(error)};
}

[[noreturn]] void raise_os_error(int error, const std::string& name) {
  const FailedCall call = failed_call(error, name);
  if (error == ENAMETOOLONG) raise_run_error(ErrorNumber::kBadFileName, call);
  // EFBIG: the file-size limit (ulimit -f), which fills a file as a full disk does.
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
    raise_run_error(ErrorNumber::kDiskFull, call);
  }
  raise_dos_error(dos_code_for_errno(error, host_path(name)), call);
}

// A missing directory itself is "path not found", whatever holds it.
[[noreturn]] void raise_directory_error(int error, const std::string& name) {
  if (error == ENOENT) raise_dos_error(DosCode::kPathNotFound, failed_call(error, name));
  raise_os_error(error, name);
}

// A read-only file: a regular file without the owner-write bit.
bool is_read_only_file(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// DOS refuses to write or delete a read-only file whoever asks, root
// included, and a directory where a file is meant: the errno that says why
// (EISDIR, EACCES), or 0 when the name may be changed.
int change_refusal(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return is_read_only_file(st) ? EACCES : 0;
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

// The descriptor, or -1 with errno set: EACCES for a file that may not be
// written, EISDIR for a directory opened for reading.
int open_descriptor(const std::string& host, Access access) {
  int flags = O_CLOEXEC | O_NOCTTY;
  if (access == Access::kRead) {
    flags |= O_RDONLY;
  } else {
    flags |= O_WRONLY | O_CREAT | (access == Access::kEmptied ? O_TRUNC : 0) |
             (access == Access::kAppended ? O_APPEND : 0);
    if (const int refusal = change_refusal(host)) {
      errno = refusal;
      return -1;
    }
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

// 0, or the errno of the failure (EACCES or EISDIR for a file that may not be deleted).
int unlink_file(const std::string& host) {
  if (const int refusal = change_refusal(host)) return refusal;
  return ::unlink(host.c_str()) == 0 ? 0 : errno;
}

// The type comes from the directory where the file system gives it; only
// links and entries of unknown type cost a stat (which follows a link, as DOS
// sees the file it names). A link that leads nowhere is neither a file nor a
// directory.
void set_type(DirEntryView& entry, int dir_fd, const char* name, unsigned char type) {
  switch (type) {
    case DT_DIR:
      entry.directory = true;
      return;
    case DT_REG:
      return;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      entry.system = true;
      return;
  }
  struct stat st;
  if (::fstatat(dir_fd, name, &st, 0) != 0) {
    entry.system = true;
    return;
  }
  entry.directory = S_ISDIR(st.st_mode);
  entry.system = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
}

// Hands one entry of a directory read to visit, "." and ".." left out.
void visit_entry(int dir_fd, const char* name, unsigned char type,
                 const std::function<void(const DirEntryView&)>& visit) {
  DirEntryView entry;
  entry.name = name;
  if (entry.name == "." || entry.name == "..") return;
  entry.hidden = entry.name[0] == '.';
  set_type(entry, dir_fd, name, type);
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

int open_current_directory() {
  int fd;
  do {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) raise_os_error(errno, ".");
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

std::string host_path(const std::string& name) {
  if (name.find('\0') != std::string::npos) raise_run_error(ErrorNumber::kBadFileName);
  std::string host = name;
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

// EACCES and EISDIR both map to access denied (75).
Handle open_file(const std::string& name, Access access) {
  const std::string host = host_path(name);
  const int fd = open_descriptor(host, access);
  if (fd < 0) raise_os_error(errno, name);
  return fd;
}

std::optional<Handle> create_new_file(const std::string& name) {
  const std::string host = host_path(name);
  int fd;
  do {
    fd = ::open(host.c_str(), O_CLOEXEC | O_NOCTTY | O_WRONLY | O_CREAT | O_EXCL, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) raise_os_error(errno, name);
  return fd;
}

std::size_t read_file_at(Handle handle, std::int64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::pread(static_cast<int>(handle), buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raise_os_error(errno, "");
  }
}

bool is_device(Handle handle) {
  struct stat st;
  return ::fstat(static_cast<int>(handle), &st) == 0 && !S_ISREG(st.st_mode);
}

std::size_t read_file(Handle handle, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raise_os_error(errno, "");
  }
}

void write_file(Handle handle, const char* data, std::size_t size) {
  const int error = write_all(static_cast<int>(handle), data, size);
  if (error == kShortWrite) raise_run_error(ErrorNumber::kDiskFull);
  if (error != 0) raise_os_error(error, "");
}

void write_file_quietly(Handle handle, const char* data, std::size_t size) noexcept {
  write_all(static_cast<int>(handle), data, size);
}

void copy_data(Handle from, Handle to) {
  const int error = copy_all(static_cast<int>(from), static_cast<int>(to));
  if (error == kShortWrite) raise_run_error(ErrorNumber::kDiskFull);
  if (error != 0) raise_os_error(error, "");
}

// An empty file is left alone: on ext4 a truncation to zero marks the file
// as one being replaced, and its data is then allocated and written out at
// close, which costs a big screen several milliseconds there and again when
// the next run deletes it.
void truncate_file(Handle handle) {
  const int fd = static_cast<int>(handle);
  struct stat st;
  if (::fstat(fd, &st) != 0) raise_os_error(errno, "");
  if (!S_ISREG(st.st_mode)) return;
  if (st.st_size > 0 && ::ftruncate(fd, 0) != 0) raise_os_error(errno, "");
  if (::lseek(fd, 0, SEEK_SET) < 0) raise_os_error(errno, "");
}

std::int64_t file_size(Handle handle) {
  struct stat st;
  if (::fstat(static_cast<int>(handle), &st) != 0) raise_os_error(errno, "");
  return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
}

void sync_file(Handle handle) {
  if (is_device(handle)) return;
  if (::fsync(static_cast<int>(handle)) != 0 && errno != EINVAL) raise_os_error(errno, "");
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

void close_handle(Handle handle) noexcept {
  ::close(static_cast<int>(handle));
}

Handle try_open_file(const std::string& name, Access access) {
  const int fd = open_descriptor(host_path(name), access);
  return fd < 0 ? kNoHandle : fd;
}

std::int64_t try_read_file(Handle handle, char* buffer, std::size_t size) noexcept {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle), buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool try_write_file(Handle handle, const char* data, std::size_t size) noexcept {
  return write_all(static_cast<int>(handle), data, size) == 0;
}

bool try_write_file(Handle handle, const char* data, std::size_t size,
                    std::string& reason) noexcept {
  const int error = write_all(static_cast<int>(handle), data, size);
  if (error == 0) return true;
  try {
    reason = std::strerror(error == kShortWrite ? ENOSPC : error);
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool try_copy_data(Handle from, Handle to) {
  return copy_all(static_cast<int>(from), static_cast<int>(to)) == 0;
}

Handle standard_output() {
  return STDOUT_FILENO;
}

Handle standard_error() {
  return STDERR_FILENO;
}

void visit_directory(const std::string& dir, OnFailure on_failure,
                     const std::function<void(const DirEntryView&)>& visit) {
  const std::string host = dir.empty() ? "." : host_path(dir);
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (on_failure == OnFailure::kEmpty) return;
    raise_directory_error(errno, dir);
  }
#ifdef FILESCREENS_LINUX_CALLS
  const OwnedHandle owner{fd};  // closed also when a visit raises
  // The buffer is only touched as far as the kernel fills it.
  const std::unique_ptr<char[]> buffer(new char[kDirectoryReadSize]);
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer.get(), kDirectoryReadSize);
    if (got < 0 && errno == EINTR) continue;
    // A directory that fails while it is read gives what was read so far.
    if (got <= 0) return;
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
    if (on_failure == OnFailure::kEmpty) return;
    raise_directory_error(error, dir);
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(stream, ::closedir);
  // A directory that fails while it is read gives what was read so far.
  while (const dirent* found = ::readdir(stream)) {
    visit_entry(fd, found->d_name, found->d_type, visit);
  }
#endif
}

std::vector<ChangedFile> list_changed_files(const std::string& dir) {
  const std::string host = dir.empty() ? "." : host_path(dir);
  DIR* stream = ::opendir(host.c_str());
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

void check_listable(const std::string& name, Listable listable) {
  const std::string host = name.empty() ? "." : host_path(name);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) raise_directory_error(errno, name);
  if (!S_ISDIR(st.st_mode)) {
    if (listable == Listable::kDirectory) raise_os_error(ENOTDIR, name);
    // A pipe, a socket or a device is no file area, and DIR never lists it.
    if (!S_ISREG(st.st_mode)) raise_dos_error(DosCode::kPathNotFound, {name, kNotAFileArea});
    return;
  }
  DIR* stream = ::opendir(host.c_str());
  if (stream == nullptr) raise_directory_error(errno, name);
  ::closedir(stream);
}

bool is_unmounted_disk(const std::string& dir) {
#ifdef FILESCREENS_LINUX_CALLS
  const std::string path = canonical(dir.empty() ? "." : host_path(dir));
  return !path.empty() && fstab_mounts_at(path) && !mounted_at(path);
#else
  // Without /proc/self/mountinfo what is mounted now is not known.
  host_path(dir);  // a NUL is run error 64 all the same
  return false;
#endif
}

// filescreens-cmd matches by the DOS rule, which the caller applies itself.
std::optional<bool> interpreter_search_finds(const std::string&) {
  return std::nullopt;
}

void remove_unless_plain_file(const std::string& name) {
  const std::string host = host_path(name);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    raise_os_error(errno, name);
  }
  if (S_ISREG(st.st_mode) && st.st_nlink == 1) return;
  if (S_ISDIR(st.st_mode)) {
    if (::rmdir(host.c_str()) == 0) return;
    // One that holds something stays: a directory where a file is expected.
    if (errno == ENOTEMPTY || errno == EEXIST) {
      raise_dos_error(DosCode::kAccessDenied, failed_call(errno, name));
    }
    raise_os_error(errno, name);
  }
  if (::unlink(host.c_str()) != 0) raise_os_error(errno, name);
}

PathProbe probe_path(const std::string& name) {
  const std::string host = name.empty() ? "." : host_path(name);
  PathProbe probe;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return probe;
  probe.exists = true;
  probe.directory = S_ISDIR(st.st_mode);
  probe.file = S_ISREG(st.st_mode);
  // A directory is read by listing it and written by adding entries: both
  // need the search bit as well. The effective user decides, as for the run.
  const int search = probe.directory ? X_OK : 0;
  probe.readable = ::faccessat(AT_FDCWD, host.c_str(), R_OK | search, AT_EACCESS) == 0;
  probe.writable = ::faccessat(AT_FDCWD, host.c_str(), W_OK | search, AT_EACCESS) == 0;
  return probe;
}

bool is_read_only(const std::string& name) {
  struct stat st;
  return ::stat(host_path(name).c_str(), &st) == 0 && is_read_only_file(st);
}

void check_may_change(const std::string& name) {
  if (const int refusal = change_refusal(host_path(name))) {
    raise_dos_error(DosCode::kAccessDenied, failed_call(refusal, name));
  }
}

void check_may_replace(const std::string& name) {
  const std::string host = host_path(name);
  if (const int refusal = change_refusal(host)) {
    raise_dos_error(DosCode::kAccessDenied, failed_call(refusal, name));
  }
  if (is_unchangeable(host) || is_unchangeable(parent_of(host)) || sticky_refuses(host)) {
    raise_dos_error(DosCode::kAccessDenied, failed_call(EPERM, name));
  }
}

// A link where the file system takes one; where it does not (another file
// system mounted on the name, a file system without links, a file of another
// user that the host lets no one else link), a copy.
Kept keep_file(const std::string& name, const std::string& kept) {
  const std::string host = host_path(name);
  const std::string host_kept = host_path(kept);
  if (::linkat(AT_FDCWD, host.c_str(), AT_FDCWD, host_kept.c_str(), 0) == 0) return Kept::kKept;
  if (errno == EEXIST) return Kept::kNameTaken;
  if (errno == ENOENT && directory_exists(parent_of(host))) return Kept::kNothingToKeep;
  const int error = copy_with_times(host, host_kept);
  if (error == 0) return Kept::kKept;
  if (error == EEXIST) return Kept::kNameTaken;
  raise_os_error(error, name);
}

// EACCES maps to access denied (75).
void delete_file(const std::string& name) {
  const std::string host = host_path(name);
  const int error = unlink_file(host);
  if (error != 0) raise_os_error(error, name);
}

// A name holding a NUL names nothing there is to remove, and host_path would
// raise for it.
void delete_file_quietly(const std::string& name) noexcept {
  if (name.find('\0') != std::string::npos) return;
  try {
    ::unlink(host_path(name).c_str());
  } catch (const std::bad_alloc&) {
  }
}

// POSIX replaces a file that others hold open: there is nothing to wait for.
void rename_file(const std::string& from, const std::string& to, const std::function<void()>&) {
  if (::rename(host_path(from).c_str(), host_path(to).c_str()) != 0) raise_os_error(errno, to);
}

bool try_rename_file(const std::string& from, const std::string& to) noexcept {
  if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) return false;
  try {
    return ::rename(host_path(from).c_str(), host_path(to).c_str()) == 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int held_file_wait() {
  return 0;
}

void set_held_file_wait(int) {}

std::int64_t process_id() {
  return static_cast<std::int64_t>(::getpid());
}

std::uint64_t random_number() noexcept {
  if (const std::optional<std::uint64_t> number = random_source_number()) return *number;
  // Without the random source a count keeps numbers of one process apart and
  // the clock those of processes that share an id.
  static std::uint64_t count = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
         (++count * 0x9E3779B97F4A7C15u);
}

bool is_directory(const std::string& name) {
  struct stat st;
  return ::stat(host_path(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool names_equal(const std::string& a, const std::string& b) {
  return a == b;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return ::stat(host_path(a).c_str(), &x) == 0 && ::stat(host_path(b).c_str(), &y) == 0 &&
         x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::int64_t file_size_of(const std::string& name) {
  struct stat st;
  if (::stat(host_path(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

std::string current_directory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool try_delete_file(const std::string& name) {
  return unlink_file(host_path(name)) == 0;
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

InterpreterEnd run_interpreter(const std::string& path, const std::string& command,
                               InterpreterMessages messages) {
  std::vector<std::string> args = {path};
  if (!command.empty()) {
    args.push_back("/C");
    args.push_back(command);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) raise_run_error(ErrorNumber::kBadFileName);
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  if (path.find('\0') != std::string::npos) raise_run_error(ErrorNumber::kBadFileName);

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
  if (failed != 0) raise_os_error(failed, path);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // Without its status nothing says whether the command did its work.
    if (errno != EINTR) raise_os_error(errno, path);
  }
  // As POSIX asks of callers of system(): a command that the interrupt or
  // quit key ended stops its caller too.
  const InterpreterEnd end = ending_of(status);
  if (end.ending == Ending::kInterrupted) g_break_request = 1;
  return end;
}

bool interpreter_status_tells() {
  return true;
}

bool lock_current_directory(LockWait wait) {
  if (g_lock_fd < 0) g_lock_fd = open_current_directory();
  if (wait == LockWait::kTry) {
    if (::flock(g_lock_fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    raise_os_error(errno, ".");
  }
  const int error = wait_for_lock(g_lock_fd);
  if (error == 0) return true;
  if (error == EINTR) return false;
  raise_os_error(error, ".");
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

bool console_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

int console_columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void console_write(const std::string& bytes) noexcept {
  write_all(STDERR_FILENO, bytes.data(), bytes.size());
}

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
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

}  // namespace filescreens::os
