// The viewer's dealings with the terminal and the interrupt key: waiting for
// one key press, whether the user turned colours off, and the hidden file it
// writes, which an interrupt removes before the viewer ends. The files
// themselves are made, renamed and removed through platform/primitives.h.
#pragma once

#include <string>

#include "platform/primitives.h"

namespace filescreens::view {

// Waits for one key on standard input, read without echo and without
// waiting for Enter. False when the user pressed Ctrl-C or input ended.
bool wait_for_key();

// NO_COLOR is set to anything but an empty value.
bool colour_turned_off();

// A new hidden file at path (kFileExists when the name is taken), which an
// interrupt removes before it ends the viewer (POSIX: SIGINT, SIGTERM and
// SIGHUP; Windows: a console interrupt), until it is put in place or
// removed; one at a time. It gets the permissions of the regular file like,
// where the host keeps permissions and like exists.
platform::Outcome<platform::Handle> create_temporary(const std::string& path,
                                                     const std::string& like);
// Renames the temporary file over to in one step.
platform::Fault put_temporary_in_place(const std::string& temporary, const std::string& to);
// Removes the temporary file; never fails.
void remove_temporary(const std::string& temporary) noexcept;

}  // namespace filescreens::view
