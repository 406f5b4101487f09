#include "runtime/console.h"

#include <vector>

#include "platform/cp437.h"
#include "runtime/os.h"

namespace filescreens {
namespace {

constexpr int kDefaultWidth = 80;
constexpr char kLightGreyOnBlack[] = "\x1b[0;37;40m";
constexpr char kClearAndHome[] = "\x1b[2J\x1b[H";
constexpr char kResetColours[] = "\x1b[0m";

ConsoleState g_console;
bool g_quiet = false;

// Each character the screen shows for the text, already in UTF-8: a valid
// UTF-8 sequence stands as itself, every other byte as its CP437 glyph, so no
// control code can ever act on the terminal.
std::vector<std::string> screen_characters(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const std::size_t length = byte < 0x80 ? 1 : utf8_sequence_length(text, pos);
    std::string shown;
    // Control codes and DEL have length 1 like letters, so they need their own tests to be drawn
    // as glyphs.
    if (byte < 0x20 || byte == 0x7F || length == 0) {
      append_utf8(shown, cp437_glyph(byte));
      pos += 1;
    } else {
      shown = text.substr(pos, length);
      pos += length;
    }
    characters.push_back(std::move(shown));
  }
  return characters;
}

}  // namespace

std::string console_characters(const std::string& text) {
  std::string shown;
  for (const std::string& character : screen_characters(text)) shown += character;
  return shown;
}

std::string render_console_newline(ConsoleState& state) {
  state.column = 1;
  return state.terminal ? "\r\n" : "\n";
}

std::string render_console_text(ConsoleState& state, const std::string& text) {
  const std::vector<std::string> characters = screen_characters(text);
  const int length = static_cast<int>(characters.size());
  std::string out;
  if (length == 0) return out;
  // Text that fits on a row is not split: at width 80, ten characters at column 75 would reach 84
  // and move to a new row, while at column 71 they end exactly at 80. Longer text starts at the
  // cursor and wraps.
  if (state.column + length - 1 > state.width && length <= state.width) {
    out += render_console_newline(state);
  }
  for (const std::string& shown : characters) {
    out += shown;
    // Filling the last column starts the next row at once, so the column never stays beyond the
    // width.
    if (++state.column > state.width) out += render_console_newline(state);
  }
  return out;
}

void start_console() {
  g_console = ConsoleState{};
  g_quiet = false;
  g_console.terminal = os::console_is_terminal();
  if (g_console.terminal) {
    const int columns = os::console_columns();
    g_console.width = columns > 0 ? columns : kDefaultWidth;
  }
}

void quiet_console() {
  g_quiet = true;
}

bool console_is_quiet() {
  return g_quiet;
}

void clear_screen() {
  if (g_quiet) return;
  if (g_console.terminal) {
    os::console_write(std::string(kLightGreyOnBlack) + kClearAndHome);
    g_console.coloured = true;
  }
  g_console.column = 1;
}

void stop_on_break() {
  if (!os::break_requested()) return;
  // The request is cleared before the throw, so later output, such as closing the console, is not
  // stopped by the same break.
  os::clear_break_request();
  os::discard_typed_keys();
  throw RunBreak{};
}

void console_print(const std::string& text) {
  stop_on_break();
  if (!g_quiet) os::console_write(render_console_text(g_console, text));
}

void console_newline() {
  if (!g_quiet) os::console_write(render_console_newline(g_console));
}

void console_alert(const std::string& text) {
  stop_on_break();
  std::string out = render_console_text(g_console, text);
  out += render_console_newline(g_console);
  os::console_write(out);
}

void report_run_error(const RunError& error, const std::string& words) {
  std::string report = "Error " + std::to_string(error.number);
  if (error.location != 0) report += " at pgm-ctr: " + std::to_string(error.location);
  // The empty row parts the report from the progress lines; a quiet run
  // showed none.
  std::string out;
  if (!g_quiet || g_console.column > 1) out = render_console_newline(g_console);
  out += render_console_text(g_console, report);
  if (g_console.column > 1) out += render_console_newline(g_console);
  // One line however long, so that a log or a mail holds it whole: the
  // terminal wraps it, the 80-column rows do not.
  out += console_characters(words);
  out += render_console_newline(g_console);
  os::console_write(out);
}

void end_console() {
  std::string out;
  if (g_console.column > 1) out = render_console_newline(g_console);
  if (g_console.coloured) out += kResetColours;
  os::console_write(out);
}

}  // namespace filescreens
