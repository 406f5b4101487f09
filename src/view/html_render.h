// The screen as a self-contained HTML page: each panel is the 80-column grid
// of cells that the caller's screen shows between two clears, drawn in the
// PC palette with a monospace font. No scripts and no external files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "view/screen_codes.h"

namespace filescreens::view {

struct Cell {
  char32_t glyph = U' ';
  Colours colours;  // light grey on black until the file sets others
};

using Row = std::array<Cell, kScreenColumns>;

// What the caller saw between two clears: the rows down to the last one
// drawn on, and whether the board stopped for a key while it was shown.
struct Panel {
  std::vector<Row> rows;
  bool paused = false;
};

// The panels of a screen file; each @CLS@ after something was drawn starts a
// new one. There is always at least one panel.
std::vector<Panel> screen_panels(const std::string& screen);

// One row as HTML: runs of cells of the same colours, each in a span.
std::string html_row(const Row& row);

// The whole page; title (UTF-8) names it.
std::string html_page(const std::vector<Panel>& panels, const std::string& title);

}  // namespace filescreens::view
