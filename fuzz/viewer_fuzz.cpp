// Fuzz target: the viewer's @-code parser and both renderers over arbitrary
// screen files. The steps must cover the file exactly; the terminal bytes
// must hold no control code of the file's own (only the renderer's colour,
// clear and cursor sequences, CR and LF), be valid UTF-8 otherwise and keep
// to 80 columns; the text for a pipe or a file must hold no control byte but
// LF; the HTML page must be valid UTF-8 with one grid per panel and 80
// escaped cells in each row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/cp437.h"
#include "view/html_render.h"
#include "view/screen_codes.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

void check_steps(const std::string& screen) {
  for (std::size_t pos = 0; pos < screen.size();) {
    const Step step = next_step(screen, pos);
    fuzz::check(step.length >= 1 && step.length <= screen.size() - pos, "a step lies in the file");
    const std::string bytes = screen.substr(pos, step.length);
    switch (step.kind) {
      case StepKind::kGlyph:
        fuzz::check(bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) == step.byte &&
                        bytes[0] != '\r' && bytes[0] != '\n',
                    "a glyph is one byte of text");
        break;
      case StepKind::kColours:
        fuzz::check(bytes.size() == 4 && bytes.compare(0, 2, "@X") == 0 && step.colours.back < 16 &&
                        step.colours.fore < 16,
                    "a colour code is @X and two hex digits");
        break;
      case StepKind::kClear:
        fuzz::check(bytes == "@CLS@", "a clear is @CLS@");
        break;
      case StepKind::kPause:
        fuzz::check(bytes == "@PAUSE@", "a pause is @PAUSE@");
        break;
      case StepKind::kLineEnd:
        fuzz::check(bytes == "\r\n", "a line end is CR LF");
        break;
      case StepKind::kReturn:
        fuzz::check(bytes == "\r", "a return is a lone CR");
        break;
      case StepKind::kLineFeed:
        fuzz::check(bytes == "\n", "a line feed is a lone LF");
        break;
    }
    pos += step.length;
  }
}

// The length of a control sequence the renderer writes (ESC [ digits and
// semicolons, then one of m J H G K A) at pos, 0 when there is none.
std::size_t sequence_length(const std::string& s, std::size_t pos) {
  if (pos + 1 >= s.size() || s[pos] != '\x1b' || s[pos + 1] != '[') return 0;
  std::size_t end = pos + 2;
  while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == ';')) ++end;
  if (end == s.size() || std::string("mJHGKA").find(s[end]) == std::string::npos) return 0;
  return end + 1 - pos;
}

void check_terminal(const std::string& screen, TerminalMode mode) {
  const TerminalText text = render_for_terminal(screen, mode);
  const std::string& out = text.bytes;
  // The cursor's column, which must never pass the 80 columns of the screen.
  int column = 0;
  for (std::size_t pos = 0; pos < out.size();) {
    const unsigned char c = static_cast<unsigned char>(out[pos]);
    if (c == '\x1b') {
      const std::size_t length = sequence_length(out, pos);
      fuzz::check(length > 0, "an escape starts a sequence of the renderer");
      const char final = out[pos + length - 1];
      if (final == 'H') column = 0;
      if (final == 'G') column = std::stoi(out.substr(pos + 2, length - 3)) - 1;
      pos += length;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r') column = 0;
      ++pos;
    } else {
      fuzz::check(c >= 0x20 && c != 0x7F, "no control code of the file reaches the terminal");
      const std::size_t length = utf8_sequence_length(out, pos);
      fuzz::check(length > 0, "the terminal text is UTF-8");
      ++column;
      pos += length;
    }
    fuzz::check(column >= 0 && column <= kScreenColumns, "no row is wider than the screen");
  }
  const std::string reset = "\x1b[0m";
  fuzz::check(out.size() >= reset.size() &&
                  out.compare(out.size() - reset.size(), reset.size(), reset) == 0,
              "the output ends with the colours reset");
  if (mode == TerminalMode::kLog) {
    fuzz::check(text.pauses.empty(), "a log never waits");
    fuzz::check(out.find("\x1b[2J") == std::string::npos, "a log is never cleared");
  }
  const std::string marker = kPauseMarker;
  std::size_t last = 0;
  for (const std::size_t at : text.pauses) {
    fuzz::check(at >= last + marker.size() && at <= out.size() &&
                    out.compare(at - marker.size(), marker.size(), marker) == 0,
                "each wait comes right after a pause marker, in order");
    last = at;
  }
}

// Text for a pipe or a file: UTF-8 rows of at most 80 characters, each
// ended by LF, and no other control byte at all.
void check_text(const std::string& screen) {
  const std::string out = render_for_terminal(screen, TerminalMode::kText, Colouring::kNone).bytes;
  int column = 0;
  for (std::size_t pos = 0; pos < out.size();) {
    const unsigned char c = static_cast<unsigned char>(out[pos]);
    if (c == '\n') {
      column = 0;
      ++pos;
      continue;
    }
    fuzz::check(c >= 0x20 && c != 0x7F, "no control byte but LF reaches the text");
    const std::size_t length = utf8_sequence_length(out, pos);
    fuzz::check(length > 0, "the text is UTF-8");
    fuzz::check(++column <= kScreenColumns, "no row of the text is wider than the screen");
    pos += length;
  }
  fuzz::check(out.empty() || out.back() == '\n', "the text ends with a whole row");
}

// The characters a row of HTML shows: its text outside the tags, each
// entity counted as one character.
std::size_t shown_characters(const std::string& html) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < html.size();) {
    if (html[pos] == '<') {
      const std::size_t end = html.find('>', pos);
      fuzz::check(end != std::string::npos, "a tag is closed");
      pos = end + 1;
    } else if (html[pos] == '&') {
      const std::size_t end = html.find(';', pos);
      fuzz::check(end != std::string::npos && end - pos <= 5, "an entity is closed");
      pos = end + 1;
      ++count;
    } else {
      fuzz::check(html[pos] != '>' && html[pos] != '"', "markup characters are escaped");
      const std::size_t length = utf8_sequence_length(html, pos);
      fuzz::check(length > 0, "a row is UTF-8");
      pos += length;
      ++count;
    }
  }
  return count;
}

void check_html(const std::string& screen) {
  const std::vector<Panel> panels = screen_panels(screen);
  fuzz::check(!panels.empty(), "there is always a panel");
  for (const Panel& panel : panels) {
    for (const Row& row : panel.rows) {
      fuzz::check(shown_characters(html_row(row)) == kScreenColumns, "a row shows 80 cells");
    }
  }
  const std::string page = html_page(panels, screen);
  for (std::size_t pos = 0; pos < page.size();) {
    const std::size_t length = utf8_sequence_length(page, pos);
    fuzz::check(length > 0, "the page is UTF-8");
    pos += length;
  }
  std::size_t grids = 0;
  for (std::size_t at = page.find("<div class=\"screen\">"); at != std::string::npos;
       at = page.find("<div class=\"screen\">", at + 1)) {
    ++grids;
  }
  fuzz::check(grids == panels.size(), "one grid per panel");
  fuzz::check(page.find("<script") == std::string::npos, "no script");
}

}  // namespace
}  // namespace filescreens::view

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filescreens::view;
  const std::string screen(reinterpret_cast<const char*>(data), size);
  check_steps(screen);
  check_terminal(screen, TerminalMode::kScreen);
  check_terminal(screen, TerminalMode::kLog);
  check_text(screen);
  check_html(screen);
  return 0;
}
