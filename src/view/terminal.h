// The viewer's dealings with the system: whether standard input and output
// are terminals, waiting for one key press, whether the user turned colours
// off, reading a file as its bytes arrive, and the files it writes: what a
// name leads to, a hidden file that a signal removes, and the rename that
// puts it in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace filescreens::view {

// Standard input and output, as the descriptors of this module number them.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

bool input_is_terminal();
bool output_is_terminal();
bool is_terminal(int descriptor);

// Waits for one key on standard input, read without echo and without
// waiting for Enter. False when the user pressed Ctrl-C or input ended.
bool wait_for_key();

// NO_COLOR is set to anything but an empty value.
bool colour_turned_off();

// A file opened for reading (a pipe or a device included), or -1 with the
// reason (an errno value) in error.
int open_input(const std::string& path, int& error);
// Up to size bytes, as soon as some have arrived (it waits for the first);
// 0 at the end, -1 with the reason in error.
long read_input(int input, char* buffer, std::size_t size, int& error);
void close_input(int input);

// What a name or a descriptor leads to, links followed, and which file it is:
// two identities of regular files are one file when device and file agree
// (POSIX: device and inode; Windows: volume serial number and file index).
enum class EntryKind { kMissing, kRegularFile, kDirectory, kOther };
struct FileIdentity {
  EntryKind kind = EntryKind::kMissing;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};
FileIdentity identify_path(const std::string& path);
FileIdentity identify_descriptor(int descriptor);

// What the symbolic link at path holds (relative to the link's directory
// unless it starts with a separator); nullopt when path is no link.
std::optional<std::string> link_target(const std::string& path);
// The characters that end a directory part of a path on this host.
extern const char kPathSeparators[];

// An existing file that is not a regular one (a device, a FIFO), opened for
// writing as it is: nothing is made and nothing emptied. -1 with errno in
// error.
int open_output(const std::string& path, int& error);
// A new hidden file at path (fails when the name is taken), which an
// interrupt removes before it ends the viewer (POSIX: SIGINT, SIGTERM and
// SIGHUP; Windows: a console interrupt), until it is put in place or
// removed; one at a time. POSIX gives it the permissions of the regular file
// like, when that exists. -1 with errno in error.
int create_temporary(const std::string& path, const std::string& like, int& error);
// Writes some of the bytes (at least one, unless the device took none);
// -1 with errno in error.
long write_some(int output, const char* data, std::size_t size, int& error);
// Makes a file's data durable (sync) and closes it; false with errno in
// error when either failed. The descriptor is closed either way.
bool close_output(int output, bool sync, int& error);
// Renames the temporary file over to in one step; false with errno in error.
bool put_temporary_in_place(const std::string& temporary, const std::string& to, int& error);
// Removes the temporary file; never fails.
void remove_temporary(const std::string& temporary) noexcept;

}  // namespace filescreens::view
