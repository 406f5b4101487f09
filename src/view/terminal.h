// The viewer's dealings with the terminal and the interrupt key: waiting for
// one key press, whether the user turned colours off, and the file that an
// interrupt removes before the viewer ends (its hidden temporary file, which
// is made, renamed and removed through platform/primitives.h).
#pragma once

#include <functional>
#include <string>

namespace filescreens::view {

// Waits for one key on standard input, read without echo and without
// waiting for Enter. False when the user pressed Ctrl-C or input ended.
bool wait_for_key();

// NO_COLOR is set to anything but an empty value.
bool colour_turned_off();

// Sets the file that an interrupt removes before it ends the viewer (POSIX:
// SIGINT, SIGTERM and SIGHUP; Windows: a console interrupt; "" for none) to
// what change gives. change runs with the interrupt held back, so that the
// interrupt never meets the file half made or half renamed.
void change_removed_file(const std::function<std::string()>& change);

}  // namespace filescreens::view
