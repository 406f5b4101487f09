// The rules of DOS that every host keeps alike, written once above the
// primitives: what is read-only and what may change, what a listing can
// read, what is a plain file, and which entries are hidden or system ones.
// Names here are the system's own ("\" separates directories); each rule
// turns them into host paths itself. A rule reports a Fault as the
// primitives do and raises nothing: the tool's run errors are made of the
// codes above this layer, and the interpreter words its own messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/primitives.h"

namespace filescreens::dos {

using platform::Access;
using platform::Fault;
using platform::Handle;
using platform::Outcome;

// Opens a file as open_file of the primitives does, and refuses for writing
// what change_refusal refuses.
Outcome<Handle> open_file(const std::string& name, Access access);
// The refusal of a change to what stands at the name, whoever asks: a file
// marked read-only, or a directory where a file is meant. Anything else, a
// missing name included, may change (no fault).
Fault change_refusal(const std::string& name);
// The refusal of a rename onto the name, whoever runs it: what
// change_refusal refuses, and what the host protects for good
// (platform::host_protects).
Fault replace_refusal(const std::string& name);
// True for a file the system may not change: a regular file (a link
// followed) with the host's read-only mark. False for anything else, a
// missing name included.
bool is_read_only(const std::string& name);
bool is_directory(const std::string& name);  // a link followed
// True when both names lead to one file (links followed).
bool same_file(const std::string& a, const std::string& b);
// The size of a regular file (a link followed); 0 for anything else.
std::int64_t file_size_of(const std::string& name);
// Deletes a file unless change_refusal refuses it.
Fault delete_file(const std::string& name);
// Removes the name when it can, whatever its read-only mark; never fails.
void delete_file_quietly(const std::string& name) noexcept;
// Removes the entry unless it is a plain file (a regular file under this one
// name): a link (itself, not what it leads to), a pipe, a device, an empty
// directory (one that holds something is kAccessDenied), or a file that is
// reached by other names too. Nothing happens when it is missing or a plain
// file.
Fault remove_unless_plain_file(const std::string& name);

// What a listing of the name can read. kDirectory: an existing directory
// that can be read ("" is the current one). kDirectoryOrFile: that, or an
// existing regular file (a link followed).
enum class Listable { kDirectory, kDirectoryOrFile };
struct ListableCheck {
  Fault fault;  // a missing name, or one of a directory that cannot be read
  // An existing name that is neither a directory nor a regular file (a pipe,
  // a socket, a device): no file area, and DIR never lists it.
  bool neither_file_nor_directory = false;
};
ListableCheck check_listable(const std::string& name, Listable listable);

// A directory entry as DOS sees it. hidden: one that a listing leaves out
// unless asked for (the host's hidden mark). system: anything that is
// neither a regular file nor a directory, or that the host marks as its own.
struct DirEntry {
  std::string name;  // as the directory stores it
  bool directory = false;
  bool hidden = false;
  bool system = false;
};
// The same while the directory is read; its name lasts only during the call.
struct DirEntryView {
  std::string_view name;
  bool directory = false;
  bool hidden = false;
  bool system = false;
};
// The entries of a directory ("" is the current one) handed to visit one at
// a time as they are read, "." and ".." left out. A missing directory is
// kPathNotFound, whatever holds it.
Fault visit_directory(const std::string& dir,
                      const std::function<void(const DirEntryView&)>& visit);
// The same entries gathered.
Outcome<std::vector<DirEntry>> list_directory(const std::string& dir);

}  // namespace filescreens::dos
