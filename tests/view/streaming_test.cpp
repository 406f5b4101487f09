// The viewer renders as it reads: a file cut into pieces of any size renders
// as the whole file does, and without colours as the same text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "view/html_render.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

using test::kViewer;

// Screens whose codes, CR LF pairs and wraps a cut can fall into.
std::vector<std::string> screens() {
  // Among them are broken codes running into whole ones, rows that wrap at column 80 just before a
  // CR LF or a clear, and a screen that ends inside a code. The 300 DB bytes grow to three bytes
  // each in UTF-8, so output positions drift away from input positions.
  return {
      test::read_bytes(test::kSourceDir + "/tests/view/new_files.bbs"),
      "@X1Eab@PAUSE@c@CLS@d\r\n",
      "@X1@X1E@X@PAUS@PAUSE@@CL@CLS@@x1F@@X0Fz",
      "a\r\r\nb\rc\n\nd\r\n\r",
      "\n\n\n@X4Fx\r\n\r\n@CLS@@CLS@@PAUSE@",
      std::string(85, 'x') + "\r\n" + std::string(80, 'y') + "@CLS@",
      "@X1E" + std::string(300, '\xDB') + "@X1",
  };
}

TEST(ViewerStreaming, PiecesOfAnySizeRenderAsTheWholeFile) {
  for (const std::string& screen : screens()) {
    const std::string page = html_page(screen_panels(screen), "t");
    for (std::size_t size = 1; size <= 8; ++size) {
      SCOPED_TRACE("piece size " + std::to_string(size) + ", screen " + screen.substr(0, 20));
      for (TerminalMode mode : {TerminalMode::kLog, TerminalMode::kScreen, TerminalMode::kText}) {
        TerminalRendering r = start_rendering(mode, Colouring::kAnsi);
        TerminalText joined;
        const auto take = [&] {
          for (std::size_t pause : r.text.pauses)
            joined.pauses.push_back(joined.bytes.size() + pause);
          joined.bytes += r.text.bytes;
          r.text = {};
        };
        for (std::size_t pos = 0; pos < screen.size(); pos += size) {
          render_piece(r, std::string_view(screen).substr(pos, size));
          take();
        }
        finish_rendering(r);
        take();
        const TerminalText whole = render_for_terminal(screen, mode);
        EXPECT_EQ(joined.bytes, whole.bytes);
        EXPECT_EQ(joined.pauses, whole.pauses);
      }
      std::string drained;
      HtmlRendering p = start_page("t", [&drained](std::string& text) {
        drained += text;
        text.clear();
      });
      for (std::size_t pos = 0; pos < screen.size(); pos += size) {
        render_piece(p, std::string_view(screen).substr(pos, size));
      }
      finish_page(p);
      EXPECT_EQ(drained + p.text, page);
    }
  }
}

TEST(ViewerStreaming, NoColourIsTheSameTextWithoutColourCodes) {
  const auto without_colours = [](std::string bytes) {
    for (std::size_t at; (at = bytes.find("\x1b[")) != std::string::npos;) {
      bytes.erase(at, bytes.find('m', at) + 1 - at);
    }
    return bytes;
  };
  for (const std::string& screen : screens()) {
    const TerminalText plain = render_for_terminal(screen, TerminalMode::kLog, Colouring::kNone);
    EXPECT_EQ(plain.bytes, without_colours(render_for_terminal(screen, TerminalMode::kLog).bytes))
        << screen.substr(0, 20);
    EXPECT_EQ(plain.bytes.find('\x1b'), std::string::npos);
  }
  // On a screen the clear and the pause prompt still move the cursor.
  EXPECT_EQ(
      render_for_terminal("@X1Ea@PAUSE@@CLS@b", TerminalMode::kScreen, Colouring::kNone).bytes,
      "a(press any key)\x1b[2G\x1b[K\x1b[2J\x1b[Hb\r\n");

  // Colours as the options and NO_COLOR say, here where no terminal is.
  const std::string fixture = test::kSourceDir + "/tests/view/new_files.bbs";
  struct Case {
    const char* option;
    std::optional<std::string> no_color;
    bool coloured;
  };
  const Case cases[] = {{"--color=auto", std::nullopt, false},
                        {"--color=always", "1", true},
                        {"--color=never", std::nullopt, false}};
  for (const Case& c : cases) {
    const auto result =
        test::run_child({kViewer, c.option, fixture}, {"", {{"NO_COLOR", c.no_color}}, ""});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b') != std::string::npos, c.coloured) << c.option;
    EXPECT_NE(result.out.find("                    README.TXT"), std::string::npos);
  }
}

// Text for a pipe or a file: the rows of the log, each ending in LF alone,
// and no control byte at all; a CR that would go back over a row ends it.
TEST(ViewerStreaming, TextHasTheRowsWithoutControlBytes) {
  for (const std::string& screen : screens()) {
    const std::string text =
        render_for_terminal(screen, TerminalMode::kText, Colouring::kNone).bytes;
    EXPECT_EQ(text.find_first_of("\r\x1b"), std::string::npos) << screen.substr(0, 20);
  }
  const std::pair<std::string, std::string> cases[] = {
      {"@CLS@\r\r\n@X1Eab\r\n", "(screen cleared)\n\nab\n"},
      {"ab\rcd\r\n\ref", "ab\ncd\nef\n"},
      {"ab\ncd@PAUSE@", "ab\n  cd\n(press any key)\n"},
      {"ab\n@CLS@x", "ab\n  \n(screen cleared)\nx\n"},
      {std::string(81, 'x'), std::string(80, 'x') + "\nx\n"},
  };
  for (const auto& [screen, text] : cases) {
    EXPECT_EQ(render_for_terminal(screen, TerminalMode::kText, Colouring::kNone).bytes, text)
        << screen;
  }
}

}  // namespace
}  // namespace filescreens::view
