// The screen as a self-contained HTML page: each panel is the 80-column grid
// of cells that the caller's screen shows between two clears, drawn in the
// PC palette with a monospace font. No scripts and no external files. A page
// can be written piece by piece as the file is read, in constant memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// The cursor of a screen read in pieces and the one row it can still change:
// the cursor never goes up, so a row it has left is finished.
struct Grid {
  Row row;                       // the cursor's row
  bool row_drawn = false;        // something was drawn on it
  std::int64_t row_index = 0;    // its place in the panel
  std::int64_t rows_passed = 0;  // rows of the panel already handed on
  bool panel_started = false;
  bool paused = false;  // the panel stopped for a key
  bool any_panel_ended = false;
  int column = 0;
  Colours colours;
};

// A page being written as the file is read. text holds the page's bytes not
// yet taken; the caller writes them out and empties it between pieces. A
// piece that makes more than 64 KiB (a long run of blank rows) hands it to
// drain on the way, which must empty it.
struct HtmlRendering {
  Grid grid;
  StepCutter cutter;
  std::string text;
  std::function<void(std::string& text)> drain;
};

// Starts the page with its head; title (UTF-8) names it.
HtmlRendering start_page(const std::string& title, std::function<void(std::string&)> drain);
void render_piece(HtmlRendering& page, std::string_view piece);
// After the last piece: the last panel and the end of the page.
void finish_page(HtmlRendering& page);

}  // namespace filescreens::view
