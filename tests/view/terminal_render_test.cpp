// The screen rendered as terminal bytes: colours, glyphs, the cursor rules,
// the 80-column wrap, the clear and pause markers and inputs that are not
// complete codes.
#include "view/terminal_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace filescreens::view {
namespace {

using namespace std::string_literals;

const std::string kReset = "\x1b[0m";
const std::string kYellowOnBlue = "\x1b[44;93m";

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

struct Case {
  std::string screen;
  std::string bytes;
};

void expect_log_bytes(const Case& c) {
  const TerminalText text = render_for_terminal(c.screen, TerminalMode::kLog);
  EXPECT_EQ(printable(text.bytes), printable(c.bytes)) << "input: " << printable(c.screen);
  EXPECT_TRUE(text.pauses.empty());
}

TEST(TerminalRender, ColourCodesGlyphsAndText) {
  const Case cases[] = {
      {"", kReset},
      {"AB", "AB\r\n" + kReset},
      {"@X1EHi\r\n", kYellowOnBlue + "Hi" + kReset + "\r\n" + kReset},
      // Colours are sent before the next glyph only, and again after a line break.
      {"@X07@X1Ea\r\nb",
       kYellowOnBlue + "a" + kReset + "\r\n" + kYellowOnBlue + "b" + kReset + "\r\n" + kReset},
      {"@X1E\r\n", "\r\n" + kReset},
      // A background of 8 to F is the bright background, not blinking.
      {"@X8Fa@XC4b", "\x1b[100;97ma\x1b[101;31mb" + kReset + "\r\n" + kReset},
      // CP437 glyphs in UTF-8; ESC is drawn, never passed to the terminal.
      {"\x00\xFF\x1B\xB0\xC9\x8E"s, " \u00A0\u2190\u2591\u2554\u00C4\r\n" + kReset},
      // Anything but a complete upper-case code stays on the screen as text.
      {"@X1", "@X1\r\n" + kReset},
      {"@X", "@X\r\n" + kReset},
      {"@", "@\r\n" + kReset},
      {"@x1Ea", "@x1Ea\r\n" + kReset},
      {"@X1ea", "@X1ea\r\n" + kReset},
      {"@X1Ga", "@X1Ga\r\n" + kReset},
      {"@XG1a", "@XG1a\r\n" + kReset},
      {"@cls@@Pause@@PAUSE@CLS@", "@cls@@Pause@\r\n(press any key)\r\nCLS@\r\n" + kReset},
      {"@USER@ @OPTEXT@", "@USER@ @OPTEXT@\r\n" + kReset},
      {"@@X1Ea", "@" + kYellowOnBlue + "a" + kReset + "\r\n" + kReset},
  };
  for (const Case& c : cases) expect_log_bytes(c);
}

TEST(TerminalRender, PcPaletteInAnsiNumbers) {
  const int backgrounds[16] = {40,  44,  42,  46,  41,  45,  43,  47,
                               100, 104, 102, 106, 101, 105, 103, 107};
  const int foregrounds[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const std::string digits = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    const std::string code = std::string("@X") + digits[i] + digits[15 - i] + "x";
    const std::string want = "\x1b[" + std::to_string(backgrounds[i]) + ";" +
                             std::to_string(foregrounds[15 - i]) + "mx" + kReset + "\r\n" + kReset;
    EXPECT_EQ(printable(render_for_terminal(code, TerminalMode::kLog).bytes), printable(want))
        << code;
  }
}

TEST(TerminalRender, CarriageReturnsLineFeedsAndTheWrap) {
  const std::string x80(80, 'x');
  const Case cases[] = {
      {"ab\rc\r\n", "ab\rc\r\n" + kReset},
      {"a\r\r\nb\r\n", "a\r\r\nb\r\n" + kReset},
      // A lone CR at the end still leaves the row on the screen.
      {"abc\r", "abc\r\r\n" + kReset},
      // A lone LF goes down one row and keeps the column.
      {"ab\ncd", "ab\r\n  cd\r\n" + kReset},
      {"\n\n", "\r\n\r\n" + kReset},
      // Reaching column 80 wraps, so a full row and its CR LF leave a blank row.
      {x80, x80 + "\r\n" + kReset},
      {x80 + "\r\n", x80 + "\r\n\r\n" + kReset},
      {x80 + "y", x80 + "\r\ny\r\n" + kReset},
      {"@X1E" + x80, kYellowOnBlue + x80 + kReset + "\r\n" + kReset},
      // Codes take no columns: the 80th glyph is the one after them.
      {"@X1E" + std::string(79, 'x') + "@X0Fy",
       kYellowOnBlue + std::string(79, 'x') + "\x1b[40;97my" + kReset + "\r\n" + kReset},
      // After a lone CR the wrap counts from column 1 again.
      {std::string(79, 'x') + "\r" + x80, std::string(79, 'x') + "\r" + x80 + "\r\n" + kReset},
  };
  for (const Case& c : cases) expect_log_bytes(c);
}

TEST(TerminalRender, ClearAndPauseAreMarkerLinesInALog) {
  const Case cases[] = {
      {"a@CLS@b", "a\r\n(screen cleared)\r\nb\r\n" + kReset},
      {"@CLS@\r\r\n", "(screen cleared)\r\n\r\r\n" + kReset},
      {"@X1Ea@PAUSE@b", kYellowOnBlue + "a" + kReset + "\r\n(press any key)\r\n" + kYellowOnBlue +
                            "b" + kReset + "\r\n" + kReset},
      {"ab\n@CLS@", "ab\r\n  \r(screen cleared)\r\n" + kReset},
      {"@X0F@PAUSE@@CLS@\r\n", "(press any key)\r\n(screen cleared)\r\n\r\n" + kReset},
  };
  for (const Case& c : cases) expect_log_bytes(c);
}

TEST(TerminalRender, OnAScreenClearClearsAndPauseWaitsAfterItsMarker) {
  const TerminalText text = render_for_terminal("@X1Eab@PAUSE@c@CLS@d\r\n", TerminalMode::kScreen);
  const std::string before_key = kYellowOnBlue + "ab" + kReset + "(press any key)";
  EXPECT_EQ(printable(text.bytes),
            printable(before_key + "\x1b[3G\x1b[K" + kYellowOnBlue + "c" + kReset +
                      "\x1b[2J\x1b[H" + kYellowOnBlue + "d" + kReset + "\r\n" + kReset));
  ASSERT_EQ(text.pauses.size(), 1u);
  EXPECT_EQ(text.pauses[0], before_key.size());
}

// Found by fuzzing: a marker that no longer fitted on its row wrapped, so
// wiping it left its start behind and the text went on a row too low. Such a
// marker waits on the next row, and the cursor goes back up after the key.
TEST(TerminalRender, OnAScreenAPauseNearTheRowsEndWaitsOnTheNextRow) {
  struct PauseCase {
    int column;
    std::string marker;
    std::string after_key;
  };
  const PauseCase cases[] = {
      {0, "(press any key)", "\x1b[1G\x1b[K"},
      {65, "(press any key)", "\x1b[66G\x1b[K"},  // the marker ends in the last column
      {66, "\r\n(press any key)", "\r\x1b[K\x1b[A\x1b[67G"},
      {79, "\r\n(press any key)", "\r\x1b[K\x1b[A\x1b[80G"},
  };
  for (const PauseCase& c : cases) {
    const std::string before_key = std::string(c.column, 'x') + c.marker;
    const TerminalText text =
        render_for_terminal(std::string(c.column, 'x') + "@PAUSE@y", TerminalMode::kScreen);
    EXPECT_EQ(printable(text.bytes), printable(before_key + c.after_key + "y\r\n" + kReset))
        << c.column;
    EXPECT_EQ(text.pauses, std::vector<std::size_t>{before_key.size()}) << c.column;
  }
}

TEST(TerminalRender, AMegabyteLineWrapsIntoFullRows) {
  const std::string line(1'000'000, '\xDB');
  const std::string bytes = render_for_terminal(line, TerminalMode::kLog).bytes;
  const std::string row = [] {
    std::string glyphs;
    for (int i = 0; i < 80; ++i) glyphs += "\u2588";
    return glyphs + "\r\n";
  }();
  ASSERT_EQ(bytes.size(), 12'500 * row.size() + kReset.size());
  EXPECT_EQ(bytes.substr(0, row.size()), row);
  EXPECT_EQ(bytes.substr(bytes.size() - row.size() - kReset.size()), row + kReset);
}

}  // namespace
}  // namespace filescreens::view
