// The one seam between the system and the operating system. This header
// includes no OS header; os_posix.cpp and os_windows.cpp implement it, and
// os.cpp the few functions built on the others alike on every host.
// Names are the system's own ("\" separates directories); each function turns
// them into host paths itself. A failing call raises the run error that its
// OS failure maps to, unless its comment says otherwise. A name holding a NUL
// byte names nothing on the host and is run error 64 in every function here
// but the noexcept ones, which leave it alone (try_rename_file: false).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace filescreens::os {

using Handle = std::intptr_t;

enum class Access {
  kRead,      // an existing file, for reading
  kWrite,     // an existing or a new file, for writing; not emptied
  kEmptied,   // an existing or a new file, for writing; emptied first
  kAppended,  // an existing or a new file, for writing at its end
};

// The host path for a name of the system ("\" becomes the host's separator;
// on Windows "/" becomes "\", and the bytes stay CP437).
std::string host_path(const std::string& name);

// A file the system may not change (is_read_only) opened for writing fails
// with 75, a directory with 75, a name the host rejects as too long with 64.
Handle open_file(const std::string& name, Access access);
// A file that did not exist yet, created for writing; nullopt when the name is
// taken already (by anything, a link that leads nowhere included).
std::optional<Handle> create_new_file(const std::string& name);
bool is_device(Handle handle);
// Up to size bytes; 0 at the end of the data.
std::size_t read_file(Handle handle, char* buffer, std::size_t size);
// Up to size bytes from the offset of a disk file, the handle's position untouched.
std::size_t read_file_at(Handle handle, std::int64_t offset, char* buffer, std::size_t size);
// All of the bytes, or run error 61 (disk full) / the mapped number.
void write_file(Handle handle, const char* data, std::size_t size);
// The same for the end of a run that is already failing: a failure is ignored.
void write_file_quietly(Handle handle, const char* data, std::size_t size) noexcept;
// Appends the rest of from's data to to, inside the kernel where the host can
// (Linux: copy_file_range); fails as read_file and write_file do.
void copy_data(Handle from, Handle to);
void truncate_file(Handle handle);
std::int64_t file_size(Handle handle);
// Makes what was written durable before a rename publishes the file.
void sync_file(Handle handle);
// Starts writing the file's data to disk without waiting, so that a later
// sync_file finds less to do (Linux: sync_file_range; elsewhere nothing);
// never fails (sync_file reports what failed).
void start_sync(Handle handle) noexcept;
// Never fails: a failing close is ignored.
void close_handle(Handle handle) noexcept;
// For a caller that words each failure itself (the command interpreter), the
// same without a run error: kNoHandle, -1 or false instead.
constexpr Handle kNoHandle = -1;
Handle try_open_file(const std::string& name, Access access);
std::int64_t try_read_file(Handle handle, char* buffer, std::size_t size) noexcept;
bool try_write_file(Handle handle, const char* data, std::size_t size) noexcept;
// The same for a program that words the failure itself: reason then holds the
// host's words for it ("No space left on device").
bool try_write_file(Handle handle, const char* data, std::size_t size,
                    std::string& reason) noexcept;
bool try_copy_data(Handle from, Handle to);
Handle standard_output();
Handle standard_error();

// The one owner of an open handle: it closes the handle (close_handle) when
// it goes out of scope, a run error passing through included. Move-only, so
// that a handle is closed once; kNoHandle owns nothing.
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

  // Closes the handle before the owner goes (kNoHandle afterwards).
  void close() noexcept {
    if (handle != kNoHandle) close_handle(std::exchange(handle, kNoHandle));
  }
};

struct DirEntry {
  std::string name;  // as the directory stores it
  bool directory = false;
  // An entry that a listing leaves out unless asked for. POSIX: a name
  // beginning with ".". Windows: the HIDDEN attribute.
  bool hidden = false;
  // Anything that is neither a regular file nor a directory (Windows: the
  // SYSTEM attribute, or a link that leads nowhere).
  bool system = false;
};

enum class OnFailure { kRaise, kEmpty };

// The entries of a directory ("" is the current one), "." and ".." left out.
// A directory that cannot be read raises (missing: 76) or gives no entries.
std::vector<DirEntry> list_directory(const std::string& dir, OnFailure on_failure);

// One entry as the directory is read; its name lasts only during the call.
struct DirEntryView {
  std::string_view name;
  bool directory = false;
  bool hidden = false;
  bool system = false;
};
// The same entries handed to visit one at a time as they are read, in large
// reads: a big directory is held only by the caller, and only as it chooses.
void visit_directory(const std::string& dir, OnFailure on_failure,
                     const std::function<void(const DirEntryView&)>& visit);

struct ChangedFile {
  std::string name;
  std::int64_t changed = 0;  // the last change of its data, in seconds since the epoch
};
// The regular files of a directory (a link is not one), each with the time of
// its last change. Never fails: a directory that cannot be read gives none.
std::vector<ChangedFile> list_changed_files(const std::string& dir);
// What stands at a name, asked without changing anything. Never fails.
struct PathProbe {
  bool exists = false;
  bool directory = false;  // a link followed
  bool file = false;       // a regular file, a link followed (not a pipe, a socket, a device)
  bool readable = false;   // this process may read it (list it, for a directory)
  bool writable = false;   // this process may write it (add entries, for a directory)
};
PathProbe probe_path(const std::string& name);
// What a listing of the name can read. kDirectory: an existing directory that
// can be read ("" is the current one). kDirectoryOrFile: that, or an existing
// regular file (a link followed). Anything else, a pipe, a socket or a device
// included, is 76 (path not found); a directory that cannot be read is 75.
enum class Listable { kDirectory, kDirectoryOrFile };
void check_listable(const std::string& name, Listable listable);
// True when the directory is a mount point where the host expects a disk that
// is not mounted now, so that an empty listing of it says nothing of the file
// area. Never fails: false when it cannot be told. Linux: a mount point of
// /etc/fstab without the option noauto that /proc/self/mountinfo does not
// show (a test hook: FILESCREENS_TEST_FSTAB names another fstab). Other
// POSIX hosts and Windows: false.
bool is_unmounted_disk(const std::string& dir);
// Whether the host's interpreter, matching the pattern its own way, finds an
// entry that its DIR shows (a file or a directory, neither hidden nor a
// system entry; "." and ".." left out); nullopt where the interpreter matches
// by the DOS rule of dos_pattern.h instead, which the caller applies. Never
// fails but for a NUL: a search that cannot be made finds nothing. POSIX:
// nullopt (filescreens-cmd). Windows: FindFirstFileW on the pattern, as
// cmd.exe searches ("*1.ZIP" takes only names ending in 1).
std::optional<bool> interpreter_search_finds(const std::string& pattern);
// Removes the entry unless it is a plain file (a regular file under this one
// name): a link (itself, not what it leads to), a pipe, a device, an empty
// directory (one that holds something is 75), or a file that is reached by
// other names too (POSIX: hard links). Nothing happens when it is missing or
// a plain file.
void remove_unless_plain_file(const std::string& name);
// True for a file the system may not change, whoever asks: a regular file (a
// link followed) marked read-only. False for anything else, a missing name
// included. Fails only for a NUL. POSIX: a file without the owner-write bit.
// Windows: the READONLY attribute.
bool is_read_only(const std::string& name);
// Raises 75 when the system may not change what stands at the name: a
// read-only file or a directory, as open_file and delete_file refuse them.
// Anything else, a missing name included, passes.
void check_may_change(const std::string& name);
// Raises 75 when a rename onto the name would be refused, whoever runs it: what
// check_may_change refuses, and on POSIX an entry or a directory marked
// immutable or append-only (Linux: chattr +i, +a; the BSDs and macOS: chflags
// uchg, schg, uappnd, sappnd), or an entry of a sticky directory
// that belongs to another user while the directory does too. Anything else,
// a missing name included, passes.
void check_may_replace(const std::string& name);
// What keep_file did.
enum class Kept { kKept, kNameTaken, kNothingToKeep };
// Keeps what stands at the name under the new name kept, beside it, so that
// it can be put back: another name of the same entry where the host can
// (POSIX: a hard link), else a copy of its data, mode and times written to
// disk. kNameTaken when kept exists already, kNothingToKeep when the name is
// missing; raises when neither a link nor a copy can be made.
Kept keep_file(const std::string& name, const std::string& kept);
void delete_file(const std::string& name);
// Removes the name when it can, whatever its permission bits; never fails.
void delete_file_quietly(const std::string& name) noexcept;
// Replaces to with from in one step. On Windows a target that another
// process holds open is tried again for up to 30 s (held_file_wait) before
// the failure counts; waiting, when given, is called before each pause and
// may raise to stop the wait (nothing has changed then).
void rename_file(const std::string& from, const std::string& to,
                 const std::function<void()>& waiting = nullptr);
// The same without a run error, for putting a file back on the way out of a
// failing run: false when refused or failed.
bool try_rename_file(const std::string& from, const std::string& to) noexcept;
// How long rename_file waits for a target that another process holds open, in
// milliseconds; the tests shorten it. POSIX: 0, as an open file never stops a
// rename there.
int held_file_wait();
void set_held_file_wait(int milliseconds);
std::int64_t process_id();
// A number from the host's random source, or from the clock where it has none.
std::uint64_t random_number() noexcept;
// These never fail: false, 0 or "" when the name cannot be examined.
bool is_directory(const std::string& name);  // a link followed
// True when both names, taken as the host takes names, name one entry of one
// directory; never fails. POSIX compares them byte for byte (case counts); a
// host whose names are without case compares them without it.
bool names_equal(const std::string& a, const std::string& b);
// True when both names lead to one file (links followed).
bool same_file(const std::string& a, const std::string& b);
// The size of a regular file (a link followed); 0 for anything else.
std::int64_t file_size_of(const std::string& name);
// The current directory as the host writes it.
std::string current_directory();
// delete_file without a run error: false when refused or failed.
bool try_delete_file(const std::string& name);

// The command tail as the host passed it, where the host keeps one line
// (Windows: the text after the program name); nullopt where the program gets
// separate arguments (POSIX), which the caller joins.
std::optional<std::string> raw_command_tail();
// A name as the host's command interpreter must read it to find the entry
// the seam finds under it. POSIX: as it stands. Windows: "/" becomes "\", as
// in host_path, since cmd.exe reads a "/" as the start of a switch.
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
// hosts: "" (a run there needs COMSPEC). Windows: GetModuleFileNameW.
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
// too. Raises when it cannot start (64 for a NUL, which would cut the tail
// short) and when its end cannot be waited for. POSIX: argv {path, "/C",
// command}, ended by SIGINT or SIGQUIT. Windows: the command line "<path>" /C
// command, ended by Ctrl-C (0xC000013A); where the path ends in cmd.exe (in
// any case), "<path>" /D /V:OFF /C command, so that neither the AutoRun
// command of the registry runs first nor !NAME! is expanded in the command,
// whatever the registry sets.
InterpreterEnd run_interpreter(const std::string& path, const std::string& command,
                               InterpreterMessages messages = InterpreterMessages::kShown);
// Whether the exit status of the host's interpreter says that a command
// finished its output. POSIX: yes, its interpreter is filescreens-cmd (see
// commands.h). Windows: no, cmd.exe ends DIR with 0 or 1 whatever it wrote.
bool interpreter_status_tells();

// The exclusive lock of the current directory (the staging directory), held
// until the process ends; no file is made (POSIX: flock on the directory; Windows: a named
// mutex of the directory's identity). kTry gives up at once and returns false while another
// process holds it; kWait waits for it and returns false only when an interrupt came meanwhile.
enum class LockWait { kTry, kWait };
bool lock_current_directory(LockWait wait);

struct ClockReading {
  std::int64_t seconds;  // since the epoch
  int hundredths;
};
struct LocalTime {
  int year, month, day, hour, minute, second;
};
ClockReading read_clock();
LocalTime local_time(std::int64_t seconds);

// The console: standard error.
bool console_is_terminal();
// The terminal's width in columns, 0 when unknown.
int console_columns();
// Never fails: a console that cannot be written is ignored.
void console_write(const std::string& bytes) noexcept;
// Whether standard input is a terminal (someone types the commands).
bool input_is_terminal();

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

}  // namespace filescreens::os
