// The viewer's few dealings with the terminal: whether standard input and
// output are terminals, and waiting for one key press.
#pragma once

namespace filescreens::view {

bool input_is_terminal();
bool output_is_terminal();

// Waits for one key on standard input, read without echo and without
// waiting for Enter. False when the user pressed Ctrl-C or input ended.
bool wait_for_key();

}  // namespace filescreens::view
