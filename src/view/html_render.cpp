#include "view/html_render.h"

#include "runtime/cp437.h"

namespace filescreens::view {
namespace {

// The colours of the PC text screen, 0 to 15.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr char kHexDigits[] = "0123456789ABCDEF";

struct Grid {
  std::vector<Panel> panels{1};
  int row = 0;
  int column = 0;
  Colours colours;
};

bool is_blank(const Panel& panel) {
  return panel.rows.empty() && !panel.paused;
}

void draw_glyph(Grid& g, unsigned char byte) {
  Panel& panel = g.panels.back();
  if (panel.rows.size() <= static_cast<std::size_t>(g.row)) panel.rows.resize(g.row + 1);
  panel.rows[g.row][g.column] = Cell{cp437_glyph(byte), g.colours};
  if (++g.column == kScreenColumns) {
    g.column = 0;
    ++g.row;
  }
}

void clear(Grid& g) {
  if (!is_blank(g.panels.back())) g.panels.emplace_back();
  g.row = 0;
  g.column = 0;
}

void apply(Grid& g, const Step& step) {
  switch (step.kind) {
    case StepKind::kGlyph:
      return draw_glyph(g, step.byte);
    case StepKind::kColours:
      g.colours = step.colours;
      return;
    case StepKind::kClear:
      return clear(g);
    case StepKind::kPause:
      g.panels.back().paused = true;
      return;
    case StepKind::kLineEnd:
      g.column = 0;
      ++g.row;
      return;
    case StepKind::kReturn:
      g.column = 0;
      return;
    case StepKind::kLineFeed:
      ++g.row;
      return;
  }
}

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

std::string colour_classes(Colours colours) {
  return std::string("b") + kHexDigits[colours.back] + " f" + kHexDigits[colours.fore];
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
  for (int i = 0; i < 16; ++i) {
    css += std::string(".b") + kHexDigits[i] + "{background:" + kPalette[i] + "}";
    css += std::string(".f") + kHexDigits[i] + "{color:" + kPalette[i] + "}\n";
  }
  return css;
}

std::string html_panel(const Panel& panel) {
  std::string out = "<div class=\"screen\">\n";
  const std::vector<Row> blank_screen{1};
  for (const Row& row : panel.rows.empty() ? blank_screen : panel.rows) {
    out += "<div>" + html_row(row) + "</div>\n";
  }
  out += "</div>\n";
  if (panel.paused) out += std::string("<p class=\"pause\">") + kPauseMarker + "</p>\n";
  return out;
}

}  // namespace

std::vector<Panel> screen_panels(const std::string& screen) {
  Grid g;
  for (std::size_t pos = 0; pos < screen.size();) {
    const Step step = next_step(screen, pos);
    apply(g, step);
    pos += step.length;
  }
  // A clear at the very end starts a panel that never shows anything.
  if (g.panels.size() > 1 && is_blank(g.panels.back())) g.panels.pop_back();
  return g.panels;
}

std::string html_row(const Row& row) {
  std::string out;
  for (std::size_t start = 0; start < row.size();) {
    std::size_t end = start;
    out += "<span class=\"" + colour_classes(row[start].colours) + "\">";
    for (; end < row.size() && row[end].colours == row[start].colours; ++end) {
      append_escaped(out, row[end].glyph);
    }
    out += "</span>";
    start = end;
  }
  return out;
}

std::string html_page(const std::vector<Panel>& panels, const std::string& title) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      escaped(title) + "</title>\n<style>\n" + style_sheet() + "</style>\n</head>\n<body>\n";
  for (const Panel& panel : panels) out += html_panel(panel);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace filescreens::view
