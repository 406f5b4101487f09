// The primitives of the host that the three programs stand on: files and
// handles, directories, probes of a name, renames and deletions, the
// interpreter's process, the staging lock, the clock, the console and the
// interrupt key. This header includes no OS header; primitives_posix.cpp and
// primitives_windows.cpp implement it, and a test or a new host may put its
// own file in their place at link time.
//
// Paths are written as the host writes them (host_path makes one of a name
// of the system). Each primitive does one thing and reports what happened:
// its result, or a Fault carrying the DOS code that the failure maps to.
// None raises, none keeps a rule of DOS (those are in dos_rules.h), and none
// knows what the programs make of a failure. The codes a comment names are
// the ones a caller tells apart; any other failure of the host gives the
// code it maps to (a missing file kFileNotFound, a refusal kAccessDenied, a
// full disk kDiskFull, a name too long kNameTooLong, the rest
// kGeneralFailure or the like), with the host's number for its words. A path
// holding a NUL byte names nothing on any host: it fails with kInvalidName
// and no host error. A primitive that says it never fails reports nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_code.h"

namespace filescreens::platform {

// What a failing primitive reports. The code is what the failure means; the
// host's own number for it (an errno, a Windows error code) only gives the
// words of reason and library_reason, and is 0 where no call of the host
// failed (the primitive found the failure itself).
struct Fault {
  DosCode code = DosCode::kNoneReported;
  int host_error = 0;
  bool failed() const { return code != DosCode::kNoneReported; }
};

// Whether a name or a path holds a NUL byte, which names nothing on any
// host, and the fault of such a name: kInvalidName, with no host error.
inline bool holds_nul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}
constexpr Fault kInvalidNameFault{DosCode::kInvalidName, 0};

// A result, or the fault that kept it from being made (value is then the
// type's default).
template <typename T>
struct Outcome {
  T value{};
  Fault fault;
};

// The host's own words for a fault ("No space left on device"); "" where no
// call of the host failed.
std::string reason(const Fault& fault);
// The C library's words for it, as the programs that word their own messages
// print them: on POSIX the same as reason; on Windows the words of the errno
// that the failure stands for (any it has none for reads as an I/O error).
// A disk that took nothing of a write reads as "No space left on device".
std::string library_reason(const Fault& fault);

// The host path for a name of the system: "\" becomes the host's separator
// (on Windows "/" becomes "\"); the bytes stay CP437. A NUL stays.
std::string host_path(const std::string& name);
// The characters that end a directory part of a host path.
extern const char kPathSeparators[];

using Handle = std::intptr_t;
constexpr Handle kNoHandle = -1;

enum class Access {
  kRead,      // an existing file, for reading
  kWrite,     // an existing or a new file, for writing; not emptied
  kEmptied,   // an existing or a new file, for writing; emptied first
  kAppended,  // an existing or a new file, for writing at its end
};

// Opens a file (a device or a pipe included). A directory fails with
// kAccessDenied, a name or one of its components too long for the host with
// kNameTooLong, a missing file with kFileNotFound (kPathNotFound when the
// directory that should hold it is missing too). Read-only marks are the
// rules' business (dos_rules.h), not this one's.
Outcome<Handle> open_file(const std::string& path, Access access);
// A file that did not exist yet, created for writing; kFileExists when the
// name is taken already (by anything, a link that leads nowhere included).
Outcome<Handle> create_new_file(const std::string& path);
// Whether the handle is anything but a file on a disk (a terminal, a pipe).
bool is_device(Handle handle);
// Up to size bytes; 0 at the end of the data (a pipe whose writer has gone
// has ended too).
Outcome<std::size_t> read_file(Handle handle, char* buffer, std::size_t size);
// Up to size bytes from the offset of a disk file, the handle's position untouched.
Outcome<std::size_t> read_file_at(Handle handle, std::int64_t offset, char* buffer,
                                  std::size_t size);
// All of the bytes, or the fault of the write that failed; a write that took
// nothing is kDiskFull.
Fault write_file(Handle handle, const char* data, std::size_t size) noexcept;
// Appends the rest of from's data to to, inside the kernel where the host
// can; fails as read_file and write_file do.
Fault copy_data(Handle from, Handle to);
// Empties a disk file and moves to its start; a device is left as it is.
Fault truncate_file(Handle handle);
// The size of a disk file; 0 for a device.
Outcome<std::int64_t> file_size(Handle handle);
// Makes what was written durable; a device has nothing to make durable.
Fault sync_file(Handle handle);
// Starts writing the file's data to disk without waiting, where the host can;
// never fails (sync_file reports what failed).
void start_sync(Handle handle) noexcept;
// Closes the handle; the fault of a close that failed (the handle is gone
// all the same).
Fault close_handle(Handle handle) noexcept;
Handle standard_input();
Handle standard_output();
Handle standard_error();
// Whether the handle is a terminal (a console) that someone reads or types at.
bool is_terminal(Handle handle);
// Gives the file of the handle the permissions of the regular file at like,
// where the host keeps permissions and like exists; nothing otherwise.
void copy_permissions(const std::string& like, Handle handle) noexcept;

// The one owner of an open handle: it closes the handle when it goes out of
// scope, an exception passing through included. Move-only, so that a handle
// is closed once; kNoHandle owns nothing.
struct OwnedHandle {
  Handle handle = kNoHandle;

  OwnedHandle() = default;
  explicit OwnedHandle(Handle opened) noexcept : handle(opened) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle(std::exchange(other.handle, kNoHandle)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle = std::exchange(other.handle, kNoHandle);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { close(); }

  // Closes the handle before the owner goes (kNoHandle afterwards); a
  // failing close is ignored.
  void close() noexcept {
    if (handle != kNoHandle) close_handle(std::exchange(handle, kNoHandle));
  }
};

// What stands at a path: a regular file, a directory, or anything else (a
// pipe, a socket, a device, a link that leads nowhere).
enum class Kind { kFile, kDirectory, kOther };

// Whether a probe looks at a link itself or at what it leads to.
enum class Follow { kLinks, kNoLinks };
struct Status {
  Kind kind = Kind::kOther;
  bool read_only = false;  // the host's read-only mark (POSIX: no owner-write bit)
  std::int64_t size = 0;   // of a regular file
};
// What stands at the path. A missing name fails with kFileNotFound
// (kPathNotFound when its directory is missing too).
Outcome<Status> probe(const std::string& path, Follow follow);

// Which file a path or a handle leads to (links followed): two regular files
// are one when device and file agree. links: the names the file has.
struct Identity {
  Kind kind = Kind::kOther;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint32_t links = 1;
};
// Fails as probe does; a handle that is no disk file is kOther.
Outcome<Identity> identify(const std::string& path);
Outcome<Identity> identify(Handle handle);
// What the symbolic link at path holds (relative to the link's directory
// unless it starts with a separator, or a full path); nullopt when path is
// no link or leads nowhere.
std::optional<std::string> link_target(const std::string& path);

// What stands at a path ("" is the current directory) as this process may
// use it. Never fails.
struct PathProbe {
  bool exists = false;
  bool directory = false;  // a link followed
  bool file = false;       // a regular file, a link followed (not a pipe, a socket, a device)
  bool readable = false;   // this process may read it (list it, for a directory)
  bool writable = false;   // this process may write it (add entries, for a directory)
};
PathProbe probe_path(const std::string& path);

// One entry as the directory is read; its name lasts only during the call.
// kind follows a link. hidden and system are the host's own marks: an entry
// that a listing leaves out unless asked for (POSIX: a name beginning with
// "."; Windows: the HIDDEN attribute), and one the host keeps for itself
// (Windows: the SYSTEM or DEVICE attribute; POSIX: none).
struct HostEntry {
  std::string_view name;
  Kind kind = Kind::kFile;
  bool hidden = false;
  bool system = false;
};
// Hands the entries of a directory ("" is the current one) to visit one at a
// time as they are read, in large reads, "." and ".." left out. A directory
// that cannot be opened fails with its fault; one whose entries fail to be
// read after it was opened fails with kReadFault, after visiting what was
// read before, so that no caller takes what it read for the whole.
Fault visit_directory(const std::string& path, const std::function<void(const HostEntry&)>& visit);
// Nothing when the directory's entries can be read; else the fault of the
// attempt.
Fault check_readable_directory(const std::string& path);

struct ChangedFile {
  std::string name;
  std::int64_t changed = 0;  // the last change of its data, in seconds since the epoch
};
// The regular files of a directory ("" is the current one; a link is not a
// regular file), each with the time of its last change. Never fails: a
// directory that cannot be read gives none.
std::vector<ChangedFile> list_changed_files(const std::string& path);

// The refusals that the rules of dos_rules.h find themselves, as the host
// would report them: a directory where a file is meant, a file marked
// read-only, an entry the host protects for good (host_protects), and a
// file where a directory is meant.
enum class Refusal { kDirectory, kReadOnly, kProtected, kNotADirectory };
Fault refusal(Refusal why);
// True when the host refuses for good to replace or remove the entry,
// whoever asks, beyond the read-only mark: POSIX, an entry or a directory
// marked immutable or append-only (Linux: chattr +i, +a; the BSDs and macOS:
// chflags uchg, schg, uappnd, sappnd), or an entry of a sticky directory that
// belongs to another user while the directory does too. Windows: never.
bool host_protects(const std::string& path);

// True when the directory is a mount point where the host expects a disk that
// is not mounted now, so that an empty listing of it says nothing of the file
// area. Never fails: false when it cannot be told. Linux: a mount point of
// /etc/fstab without the option noauto that /proc/self/mountinfo does not
// show (a test hook: FILESCREENS_TEST_FSTAB names another fstab). Other
// POSIX hosts and Windows: false.
bool is_unmounted_disk(const std::string& path);
// Whether the host's interpreter, matching the pattern its own way, finds an
// entry that its DIR shows (a file or a directory, neither hidden nor a
// system entry; "." and ".." left out); nullopt where the interpreter matches
// by the DOS rule of dos_pattern.h instead. A search that cannot be made finds
// nothing. POSIX: nullopt (filescreens-cmd). Windows: FindFirstFileW on the
// pattern, as cmd.exe searches ("*1.ZIP" takes only names ending in 1).
std::optional<bool> interpreter_search_finds(const std::string& pattern);

// Removes an empty directory; one that holds something fails with kAccessDenied.
Fault remove_directory(const std::string& path);
// Removes the entry itself (a link, not what it leads to), whatever the
// host's read-only mark says.
Fault delete_entry(const std::string& path);
// What keep_file did.
enum class Kept { kKept, kNameTaken, kNothingToKeep };
// Keeps what stands at path under the new path kept, beside it, so that it
// can be put back: another name of the same entry where the host can (POSIX:
// a hard link), else a copy of its data, mode and times written to disk.
// kNameTaken when kept exists already, kNothingToKeep when path is missing;
// the fault when neither a link nor a copy can be made.
Outcome<Kept> keep_file(const std::string& path, const std::string& kept);
// Replaces to with from in one step. On Windows a target marked read-only is
// kAccessDenied, and one that another process holds open is tried again for
// up to held_file_wait() before the failure counts; waiting, when given, is
// called before each pause and may throw to stop the wait (nothing has
// changed then).
Fault rename_file(const std::string& from, const std::string& to,
                  const std::function<void()>& waiting = nullptr);
// How long rename_file waits for a target that another process holds open, in
// milliseconds; the tests shorten it. POSIX: 0, as an open file never stops a
// rename there.
int held_file_wait();
void set_held_file_wait(int milliseconds);

// True when both names, taken as the host takes names, name one entry of one
// directory. POSIX compares them byte for byte (case counts); a host whose
// names are without case compares them without it.
bool names_equal(const std::string& a, const std::string& b);
// The current directory as the host writes it; "" when it cannot be told.
std::string current_directory();
std::int64_t process_id();
// A number from the host's random source, or from the clock where it has none.
std::uint64_t random_number() noexcept;

// The program's arguments after its name, as names of the system: POSIX
// as the host gives them; Windows converted to CP437 from the ANSI code page
// that the C runtime gives them in (a character CP437 lacks becomes "?").
std::vector<std::string> program_arguments(int argc, char** argv);
// The command tail as the host passed it, where the host keeps one line
// (Windows: the text after the program name); nullopt where the program gets
// separate arguments (POSIX), which the caller joins.
std::optional<std::string> raw_command_tail();
// A name as the host's command interpreter must read it to find the entry
// the primitives find under it. POSIX: as it stands. Windows: "/" becomes
// "\", as in host_path, since cmd.exe reads a "/" as the start of a switch.
std::string interpreter_name(const std::string& name);
// What keeps the host's command interpreter from reading a name (as
// interpreter_name writes it) as that one name however it is quoted, besides
// a double quote and a NUL, which no interpreter's command can hold. POSIX:
// nothing (filescreens-cmd expands nothing). Windows: a "%" (cmd.exe expands
// %NAME% inside quotes too) and the prefixes \\?\ and \\.\, which cmd.exe
// cannot read.
enum class InterpreterRefusal { kNone, kExpanded, kPrefix };
InterpreterRefusal interpreter_refusal(const std::string& name);
// The environment entries as the process received them ("NAME=value"); on
// Windows, whose names have no case, the names are given in upper case.
std::vector<std::string> environment();
// The running program's own file as the host writes it, links resolved; ""
// when the host cannot tell. Linux: the link /proc/self/exe. Other POSIX
// hosts: "". Windows: GetModuleFileNameW.
std::string program_file();
// The file name of the interpreter built and installed with the tool, which
// a run uses where COMSPEC names none; "" where COMSPEC always names the
// host's own interpreter. POSIX: filescreens-cmd. Windows: "" (cmd.exe).
std::string bundled_interpreter_name();

// Whether the interpreter's own messages (its standard error) reach the
// console, or are thrown away for a quiet run.
enum class InterpreterMessages { kShown, kDiscarded };
// How the interpreter ended: by itself with an exit status, by the interrupt
// or quit key, or killed by anything else (POSIX: any other signal, such as
// SIGKILL from the out-of-memory killer, SIGSEGV or SIGXFSZ; Windows: an exit
// status of the NTSTATUS error range, 0xC0000000 and above, which a crash or
// a forced termination gives and cmd.exe never ends with by itself).
enum class Ending { kExited, kInterrupted, kKilled };
struct InterpreterEnd {
  Ending ending = Ending::kExited;
  int status = 0;  // the exit status, when it exited
};
// Starts the command interpreter at path with the command tail "/C command"
// (no tail for an empty command: it then reads its commands from standard
// input), waits for it to end and says how it ended. The interrupt key
// reaches the interpreter and the break handler alike meanwhile; an
// interpreter that the interrupt or quit key ended sets the break request
// too. kInvalidName for a NUL (which would cut the tail short) or, on
// Windows, a double quote in the path; the start's fault when it cannot
// start (a missing interpreter is kFileNotFound), and the wait's when its
// end cannot be waited for. POSIX: argv {path, "/C", command}, ended by
// SIGINT or SIGQUIT. Windows: the command line "<path>" /C command, ended by
// Ctrl-C (0xC000013A); where the path ends in cmd.exe (in any case),
// "<path>" /D /V:OFF /C command, so that neither the AutoRun command of the
// registry runs first nor !NAME! is expanded in the command, whatever the
// registry sets.
Outcome<InterpreterEnd> run_interpreter(const std::string& path, const std::string& command,
                                        InterpreterMessages messages);
// Whether the exit status of the host's interpreter says that a command
// finished its output. POSIX: yes, its interpreter is filescreens-cmd.
// Windows: no, cmd.exe ends DIR with 0 or 1 whatever it wrote.
bool interpreter_status_tells();

// The exclusive lock of the current directory (the staging directory), held
// until the process ends; no file is made (POSIX: flock on the directory;
// Windows: a named mutex of the directory's identity). kTry gives up at once
// and gives false while another process holds it; kWait waits for it and
// gives false only when an interrupt came meanwhile. The fault when the
// directory cannot be opened or locked.
enum class LockWait { kTry, kWait };
Outcome<bool> lock_current_directory(LockWait wait);

struct ClockReading {
  std::int64_t seconds;  // since the epoch
  int hundredths;
};
struct LocalTime {
  int year, month, day, hour, minute, second;
};
ClockReading read_clock();
LocalTime local_time(std::int64_t seconds);

// The terminal's width in columns, where standard error is one; 0 when unknown.
int console_columns();
// Writes the bytes to standard error; a console shows them as CP437
// characters with their colour sequences. Never fails: a console that cannot
// be written is ignored.
void console_write(const std::string& bytes) noexcept;

// Makes the process what a run needs, whatever it inherited; a run does it
// before anything else, and never fails. POSIX: each of the descriptors 0, 1
// and 2 that is closed is opened on the null device (so that no file of the
// run becomes one, and the interpreter inherits them so); SIGCHLD gets its
// default action (ignored, it would lose the interpreter's status); SIGPIPE
// and SIGXFSZ are ignored, so that a write fails with its error (SIGXFSZ: the
// file-size limit, disk full) instead of ending the process. Windows: nothing
// to do.
void prepare_process() noexcept;

// Break handling: the interrupt key only sets the one-byte break request.
// POSIX: the interrupt key is SIGINT.
void install_break_handler();
bool break_requested();
void clear_break_request();
// Throws away keys typed ahead on a terminal.
void discard_typed_keys();
// Ends the process as an interrupt ends it, so a calling script stops too
// (POSIX: by SIGINT with its default action; Windows: exit status 0xC000013A,
// as cmd.exe shows an interrupted program).
[[noreturn]] void end_by_interrupt();

}  // namespace filescreens::platform
