// The viewer's two outputs, each written as its file is read, so a screen of
// any size (or a pipe that never ends) is shown in constant memory.
#pragma once

#include <string>
#include <vector>

#include "view/terminal_render.h"

namespace filescreens::view {

// Each file on standard output in turn; in kScreen mode it waits for a key at
// each pause. Returns 0, 1 when a file could not be read (one line on
// standard error, the next file is still shown), or 130 when the user
// stopped at a pause.
int show_files(const std::vector<std::string>& files, TerminalMode mode, Colouring colouring);

// The HTML page of one file, written to page_path. Returns 0, or 1 after a
// failure (one line on standard error); a page that could not be finished
// is removed.
int write_page(const std::string& file, const std::string& page_path);

}  // namespace filescreens::view
