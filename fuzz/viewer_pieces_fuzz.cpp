// Fuzz target: the viewer's renderers fed a screen file in pieces, as the
// viewer reads a pipe. The terminal bytes with their waits, in all three modes
// and both colourings, must be those of the whole file rendered at once, and the
// HTML page written piece by piece must be the page drawn from the file's
// panels (screen_panels, which reads the whole file).
//
// The first input byte n says how many piece lengths follow (n % 16), one
// byte each, 0 an empty piece; the lengths repeat over the rest of the input,
// the screen file. No lengths, or only empty ones, give the file in one piece.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "view/html_render.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

// The screen cut at the lengths, in order, repeated to its end.
std::vector<std::string_view> pieces(std::string_view screen, const std::string& lengths) {
  std::vector<std::string_view> cut;
  bool any = false;
  for (const char length : lengths) any = any || length != 0;
  if (!any) return {screen};
  for (std::size_t pos = 0, next = 0; pos < screen.size(); next = (next + 1) % lengths.size()) {
    const std::size_t size = static_cast<unsigned char>(lengths[next]);
    cut.push_back(screen.substr(pos, size));
    pos += cut.back().size();
  }
  return cut;
}

// What a rendering has made so far moved to the end of all, as the viewer
// writes it out between pieces; the waits move with their bytes.
void take(TerminalText& from, TerminalText& all) {
  for (const std::size_t at : from.pauses) all.pauses.push_back(all.bytes.size() + at);
  all.bytes += from.bytes;
  from.bytes.clear();
  from.pauses.clear();
}

void check_terminal(const std::string& screen, const std::vector<std::string_view>& cut,
                    TerminalMode mode, Colouring colouring) {
  TerminalRendering r = start_rendering(mode, colouring);
  TerminalText streamed;
  take(r.text, streamed);
  for (const std::string_view piece : cut) {
    render_piece(r, piece);
    take(r.text, streamed);
  }
  finish_rendering(r);
  take(r.text, streamed);
  const TerminalText whole = render_for_terminal(screen, mode, colouring);
  fuzz::check(streamed.bytes == whole.bytes, "the terminal bytes do not depend on the pieces");
  fuzz::check(streamed.pauses == whole.pauses, "the waits do not depend on the pieces");
}

void check_html(const std::string& screen, const std::vector<std::string_view>& cut) {
  const std::string title = "fuzz";
  std::string streamed;
  HtmlRendering page = start_page(title, [&streamed](std::string& text) {
    streamed += text;
    text.clear();
  });
  for (const std::string_view piece : cut) {
    render_piece(page, piece);
    streamed += page.text;
    page.text.clear();
  }
  finish_page(page);
  streamed += page.text;
  fuzz::check(streamed == html_page(screen_panels(screen), title),
              "the page written in pieces is the page of the whole file");
}

}  // namespace
}  // namespace filescreens::view

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filescreens::view;
  if (size == 0) return 0;
  const std::size_t count = std::min<std::size_t>(data[0] % 16, size - 1);
  const std::string lengths(reinterpret_cast<const char*>(data) + 1, count);
  const std::string screen(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);
  const std::vector<std::string_view> cut = pieces(screen, lengths);
  for (const TerminalMode mode : {TerminalMode::kScreen, TerminalMode::kLog, TerminalMode::kText}) {
    for (const Colouring colouring : {Colouring::kAnsi, Colouring::kNone}) {
      check_terminal(screen, cut, mode, colouring);
    }
  }
  check_html(screen, cut);
  return 0;
}
