// The viewer's few dealings with the system: whether standard input and
// output are terminals, waiting for one key press, whether the user turned
// colours off, and reading a file as its bytes arrive.
#pragma once

#include <cstddef>
#include <string>

namespace filescreens::view {

bool input_is_terminal();
bool output_is_terminal();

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

}  // namespace filescreens::view
