/*
 * Turns the steps cut from a screen's bytes into rows of coloured cells, and those into HTML. Each
 * step changes the Grid through apply, and the Grid hands finished rows and panels to a sink:
 * PanelList keeps them in memory, PageText writes them as markup. A page built from saved panels
 * and one written in pieces therefore share the same markup code. For a page in pieces the order
 * is start_page, render_piece for each piece, then finish_page once; the state between those calls
 * sits in HtmlRendering.
 */
#include "view/html_render.h"

#include <utility>

#include "platform/cp437.h"

namespace filescreens::view {
namespace {

// The colours of the PC text screen, 0 to 15.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Grid events go to a sink: start_panel(), row(r) for each row of the panel
// in turn (the blank ones between included), end_panel(paused, had_rows).
// Only rows the cursor has left, and panels a clear has ended, are handed on.
template <typename Sink>
void start_panel(Grid& g, Sink& sink) {
  // A panel is opened only by its first finished row or by its end, so clears and line ends on a
  // still blank screen put nothing into the output.
  if (g.panel_started) return;
  sink.start_panel();
  g.panel_started = true;
}

template <typename Sink>
void pass_row(Grid& g, Sink& sink) {
  start_panel(g, sink);
  // Blank rows the cursor stepped over are owed until a later row is drawn: with rows 0 and 3
  // drawn, rows_passed is 1 and row_index 3 here, so two blank rows go out first and rows_passed
  // ends at 4. Blank rows below the last drawn one are never sent.
  for (; g.rows_passed < g.row_index; ++g.rows_passed) sink.row(Row{});
  sink.row(g.row);
  ++g.rows_passed;
  g.row = Row{};
  g.row_drawn = false;
}

template <typename Sink>
void move_down(Grid& g, Sink& sink) {
  // The row is passed before the index moves, as pass_row counts the owed blank rows from the
  // index of the row being left.
  if (g.row_drawn) pass_row(g, sink);
  ++g.row_index;
}

// The cursor's place does not count, so a screen of line ends alone is still blank; a pause with
// nothing drawn is not.
bool is_blank(const Grid& g) {
  return g.rows_passed == 0 && !g.row_drawn && !g.paused;
}

template <typename Sink>
void end_panel(Grid& g, Sink& sink) {
  // The cursor's row goes first, since it may open the panel and make rows_passed nonzero. The
  // start_panel after it serves a panel that has no rows. row_index and column stay as they are;
  // clear resets them.
  if (g.row_drawn) pass_row(g, sink);
  start_panel(g, sink);
  sink.end_panel(g.paused, g.rows_passed > 0);
  g.panel_started = false;
  g.paused = false;
  g.rows_passed = 0;
  g.any_panel_ended = true;
}

template <typename Sink>
void draw_glyph(Grid& g, Sink& sink, unsigned char byte) {
  g.row[g.column] = Cell{cp437_glyph(byte), g.colours};
  g.row_drawn = true;
  // The 80th glyph wraps at once, so a line end right after it moves down again: from row 0 the
  // cursor lands on row 2 and row 1 stays blank.
  if (++g.column == kScreenColumns) {
    g.column = 0;
    move_down(g, sink);
  }
}

template <typename Sink>
void clear(Grid& g, Sink& sink) {
  if (!is_blank(g)) end_panel(g, sink);
  // Done even when no panel ended, as line ends may have moved the cursor down a blank screen. The
  // colours carry over into the next panel.
  g.row_index = 0;
  g.column = 0;
}

template <typename Sink>
void apply(Grid& g, Sink& sink, const Step& step) {
  switch (step.kind) {
    case StepKind::kGlyph:
      return draw_glyph(g, sink, step.byte);
    case StepKind::kColours:
      g.colours = step.colours;
      return;
    case StepKind::kClear:
      return clear(g, sink);
    case StepKind::kPause:
      g.paused = true;
      return;
    case StepKind::kLineEnd:
      g.column = 0;
      return move_down(g, sink);
    case StepKind::kReturn:
      // The row stays open, so glyphs that follow overwrite its cells from the left.
      g.column = 0;
      return;
    case StepKind::kLineFeed:
      // Unlike a line end, this keeps the column.
      return move_down(g, sink);
  }
}

// There is always one panel; a clear at the very end starts one that never
// shows anything.
template <typename Sink>
void finish(Grid& g, Sink& sink) {
  if (!is_blank(g) || !g.any_panel_ended) end_panel(g, sink);
}

struct PanelList {
  std::vector<Panel> panels;
  void start_panel() { panels.emplace_back(); }
  void row(const Row& row) { panels.back().rows.push_back(row); }
  // The second flag is not stored: html_page works it out again from whether rows is empty.
  void end_panel(bool paused, bool) { panels.back().paused = paused; }
};

void append_escaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'<':
      out += "&lt;";
      return;
    case U'>':
      out += "&gt;";
      return;
    case U'&':
      out += "&amp;";
      return;
    case U'"':
      out += "&quot;";
      return;
    default:
      append_utf8(out, glyph);
  }
}

// Text for the page: valid UTF-8 is kept, any other byte is taken as CP437.
std::string escaped(const std::string& text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8_sequence_length(text, pos);
    // No valid sequence starts here, so exactly one byte is used up and the loop still advances.
    if (length == 0) {
      append_utf8(out, cp437_glyph(static_cast<unsigned char>(text[pos])));
      ++pos;
    } else {
      append_escaped(out, decode_utf8(text, pos, length));
      pos += length;
    }
  }
  return out;
}

std::string style_sheet() {
  std::string css =
      "body{margin:0;padding:16px;background:#1c1c1c;color:#d0d0d0;"
      "font-family:sans-serif}\n"
      // Rows and the runs in them are boxes of whole pixels a little taller
      // than the font, so coloured backgrounds meet without gaps or overlaps.
      "div.screen{display:inline-block;margin:0 0 4px 0;background:#000;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,monospace;"
      "font-size:15px;line-height:18px;border:1px solid #444}\n"
      "div.screen div{height:18px;white-space:pre}\n"
      "div.screen span{display:inline-block;height:18px;vertical-align:top}\n"
      "p.pause{margin:0 0 16px 0;font-size:13px;color:#999}\n";
  // The class names must match those append_html_row writes: back 1 and fore 15 become "b1 fF".
  for (int i = 0; i < 16; ++i) {
    css += std::string(".b") + kHexDigits[i] + "{background:" + kPalette[i] + "}";
    css += std::string(".f") + kHexDigits[i] + "{color:" + kPalette[i] + "}\n";
  }
  return css;
}

void append_html_row(std::string& out, const Row& row) {
  for (std::size_t start = 0; start < row.size();) {
    std::size_t end = start;
    out += "<span class=\"b";
    out += kHexDigits[row[start].colours.back];
    out += " f";
    out += kHexDigits[row[start].colours.fore];
    out += "\">";
    // The first cell always equals itself, so a run has at least one cell and start moves on. Both
    // colours index kHexDigits and must lie in 0 to 15.
    for (; end < row.size() && row[end].colours == row[start].colours; ++end) {
      append_escaped(out, row[end].glyph);
    }
    out += "</span>";
    start = end;
  }
}

constexpr std::size_t kDrainSize = 65536;

// The page's markup of the panels; a panel without rows shows one blank row.
struct PageText {
  std::string& out;
  const std::function<void(std::string&)>& drain;
  void start_panel() { out += "<div class=\"screen\">\n"; }
  void row(const Row& row) {
    out += "<div>";
    append_html_row(out, row);
    out += "</div>\n";
    // Checked after each row, so text passes the limit by little more than one row's markup before
    // it is handed on.
    if (drain && out.size() > kDrainSize) drain(out);
  }
  void end_panel(bool paused, bool had_rows) {
    // Without this row the panel's box would have no content to give it a width and height.
    if (!had_rows) row(Row{});
    out += "</div>\n";
    if (paused) out += std::string("<p class=\"pause\">") + kPauseMarker + "</p>\n";
  }
};

std::string page_head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         escaped(title) + "</title>\n<style>\n" + style_sheet() + "</style>\n</head>\n<body>\n";
}

constexpr char kPageEnd[] = "</body>\n</html>\n";

}  // namespace

std::vector<Panel> screen_panels(const std::string& screen) {
  Grid g;
  PanelList list;
  StepCutter cutter;
  cut_steps(cutter, screen, true, [&](const Step& step) { apply(g, list, step); });
  finish(g, list);
  return list.panels;
}

std::string html_row(const Row& row) {
  std::string out;
  append_html_row(out, row);
  return out;
}

std::string html_page(const std::vector<Panel>& panels, const std::string& title) {
  std::string out = page_head(title);
  // An empty function tests false in PageText::row, so the whole page gathers in out.
  const std::function<void(std::string&)> no_drain;
  PageText page{out, no_drain};
  for (const Panel& panel : panels) {
    page.start_panel();
    for (const Row& row : panel.rows) page.row(row);
    page.end_panel(panel.paused, !panel.rows.empty());
  }
  out += kPageEnd;
  return out;
}

HtmlRendering start_page(const std::string& title, std::function<void(std::string&)> drain) {
  // The head is in text from the start, ready for the caller to write before the first piece.
  return HtmlRendering{Grid{}, StepCutter{}, page_head(title), std::move(drain)};
}

void render_piece(HtmlRendering& page, std::string_view piece) {
  // Holds only references into page, so making a new one for each piece loses nothing.
  PageText text{page.text, page.drain};
  cut_steps(page.cutter, piece, false, [&](const Step& step) { apply(page.grid, text, step); });
}

void finish_page(HtmlRendering& page) {
  PageText text{page.text, page.drain};
  // An empty last piece lets the cutter give out what it still holds; this must come before
  // finish, which ends the panel those steps draw on.
  cut_steps(page.cutter, {}, true, [&](const Step& step) { apply(page.grid, text, step); });
  finish(page.grid, text);
  page.text += kPageEnd;
}

}  // namespace filescreens::view
