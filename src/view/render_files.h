// The viewer's two outputs, each written as its file is read, so a screen of
// any size (or a pipe that never ends) is shown in constant memory.
#pragma once

#include <string>
#include <vector>

#include "view/output.h"
#include "view/terminal_render.h"

namespace filescreens::view {

// Each file ("-": standard input) into out in turn; in kScreen mode it waits
// for a key at each pause. Returns 0, kUnreadable when a file could not be
// read (one line on standard error, the next file is still shown), or 130
// when the user stopped at a pause. An output that fails is a ViewFailure.
int show_files(const std::vector<std::string>& files, TerminalMode mode, Colouring colouring,
               Output& out);

// The HTML page of one file, written as the plan says once the file's first
// bytes could be read, and finished. Fails (ViewFailure) when the file cannot
// be read or the page cannot be written; a page file of the plan then keeps
// what it held.
void write_page(const std::string& file, const OutputPlan& plan);

}  // namespace filescreens::view
