// The tool's view of the operating system: the primitives of
// platform/primitives.h and the rules of platform/dos_rules.h, each failure
// raised as the run error that its DOS code maps to (os.cpp). The layers of
// the tool call the system only through here.
// Names are the system's own ("\" separates directories); each function turns
// them into host paths itself. A failing call raises the run error that its
// OS failure maps to, with the name it was given and the host's words for
// the failure, unless its comment says otherwise. A name holding a NUL byte
// names nothing on the host and is run error 64 in every function here but
// the noexcept ones, which leave it alone (rename_file_quietly: false).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_rules.h"
#include "platform/primitives.h"

namespace filescreens::os {

using platform::Access;
using platform::Handle;
using platform::kNoHandle;
using platform::OwnedHandle;

// The host path for a name of the system ("\" becomes the host's separator;
// on Windows "/" becomes "\", and the bytes stay CP437).
std::string host_path(const std::string& name);

// A file the system may not change (is_read_only) opened for writing fails
// with 75, a directory with 75, a name the host rejects as too long with 64.
Handle open_file(const std::string& name, Access access);
// A file that did not exist yet, created for writing; nullopt when the name is
// taken already (by anything, a link that leads nowhere included).
std::optional<Handle> create_new_file(const std::string& name);
using platform::is_device;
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
using platform::start_sync;
// Never fails: a failing close is ignored.
void close_handle(Handle handle) noexcept;
// Closes a file that was written, and raises when the close fails (the
// handle is gone all the same): a file system may report a write that
// failed only at the close (NFS, a full disk), and such a file is no good.
void close_written_file(OwnedHandle& file);
using platform::standard_error;
using platform::standard_output;

// An entry as DOS sees it (dos_rules.h). hidden: POSIX a name beginning with
// "."; Windows the HIDDEN attribute. system: anything that is neither a
// regular file nor a directory (Windows: also the SYSTEM attribute).
using dos::DirEntry;
using dos::DirEntryView;

enum class OnFailure { kRaise, kEmpty };

// The entries of a directory ("" is the current one), "." and ".." left out.
// A directory that cannot be read raises (missing: 76) or gives no entries.
std::vector<DirEntry> list_directory(const std::string& dir, OnFailure on_failure);
// The same entries handed to visit one at a time as they are read, in large
// reads: a big directory is held only by the caller, and only as it chooses.
void visit_directory(const std::string& dir, OnFailure on_failure,
                     const std::function<void(const DirEntryView&)>& visit);

using platform::ChangedFile;
// The regular files of a directory (a link is not one), each with the time of
// its last change. Never fails: a directory that cannot be read gives none.
std::vector<ChangedFile> list_changed_files(const std::string& dir);
// What stands at a name, asked without changing anything. Never fails.
using platform::PathProbe;
PathProbe probe_path(const std::string& name);
// What a listing of the name can read. kDirectory: an existing directory that
// can be read ("" is the current one). kDirectoryOrFile: that, or an existing
// regular file (a link followed). Anything else, a pipe, a socket or a device
// included, is 76 (path not found); a directory that cannot be read is 75.
using dos::Listable;
void check_listable(const std::string& name, Listable listable);
// True when the directory is a mount point where the host expects a disk that
// is not mounted now (platform::is_unmounted_disk). Never fails.
bool is_unmounted_disk(const std::string& dir);
// Whether the host's interpreter, matching the pattern its own way, finds an
// entry that its DIR shows; nullopt where the interpreter matches by the DOS
// rule of dos_pattern.h instead, which the caller applies
// (platform::interpreter_search_finds). Never fails but for a NUL.
std::optional<bool> interpreter_search_finds(const std::string& pattern);
// Removes the entry unless it is a plain file (dos::remove_unless_plain_file):
// one that holds something is 75. Nothing happens when it is missing or a
// plain file.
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
// Raises 75 when a rename onto the name would be refused, whoever runs it:
// what check_may_change refuses, and what the host protects for good
// (platform::host_protects). Anything else, a missing name included, passes.
void check_may_replace(const std::string& name);
using platform::Kept;
// Keeps what stands at the name under the new name kept, beside it
// (platform::keep_file); raises when neither a link nor a copy can be made.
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
bool rename_file_quietly(const std::string& from, const std::string& to) noexcept;
using platform::held_file_wait;
using platform::process_id;
using platform::random_number;
using platform::set_held_file_wait;
// These never fail: false or 0 when the name cannot be examined.
bool is_directory(const std::string& name);  // a link followed
using platform::names_equal;
// True when both names lead to one file (links followed).
bool same_file(const std::string& a, const std::string& b);
// The size of a regular file (a link followed); 0 for anything else.
std::int64_t file_size_of(const std::string& name);
// The current directory as the host writes it.
using platform::current_directory;

using platform::bundled_interpreter_name;
using platform::environment;
using platform::interpreter_name;
using platform::interpreter_refusal;
using platform::InterpreterRefusal;
using platform::program_file;
using platform::raw_command_tail;

using platform::Ending;
using platform::InterpreterEnd;
using platform::InterpreterMessages;
// Starts the command interpreter and waits for it (platform::run_interpreter).
// Raises when it cannot start (64 for a NUL, which would cut the tail short)
// and when its end cannot be waited for.
InterpreterEnd run_interpreter(const std::string& path, const std::string& command,
                               InterpreterMessages messages = InterpreterMessages::kShown);
using platform::interpreter_status_tells;

// The exclusive lock of the current directory (platform::lock_current_directory);
// raises when the directory cannot be opened or locked.
using platform::LockWait;
bool lock_current_directory(LockWait wait);

using platform::ClockReading;
using platform::local_time;
using platform::LocalTime;
using platform::read_clock;

// The console: standard error.
bool console_is_terminal();
using platform::console_columns;
using platform::console_write;
// Whether standard input is a terminal (someone types the commands).
bool input_is_terminal();

using platform::break_requested;
using platform::clear_break_request;
using platform::discard_typed_keys;
using platform::end_by_interrupt;
using platform::install_break_handler;
using platform::prepare_process;

}  // namespace filescreens::os
