/*
 * Renders one text from a given cursor column and checks both the characters returned and the
 * column left in the state, from which the next text goes on.
 */
#include "runtime/console.h"

#include <gtest/gtest.h>

namespace filescreens {
namespace {

TEST(Console, RowsAndGlyphs) {
  struct Case {
    const char* what;
    int column;  // where the cursor stands before the text
    std::string text;
    std::string shown;
    int column_after;
  };
  // Columns count from 1 to 80. From 29, 52 characters end at 80 and the cursor returns to 1; 53
  // would not fit, so they move to a new row whole. No row holds 81, so they are split 52 and 29.
  const Case cases[] = {
      {"fits the row", 29, std::string(52, 'a'), std::string(52, 'a') + "\n", 1},
      {"does not fit, starts a new row", 29, std::string(53, 'b'), "\n" + std::string(53, 'b'), 54},
      {"longer than a row, wraps in place", 29, std::string(81, 'c'),
       std::string(52, 'c') + "\n" + std::string(29, 'c'), 30},
      {"empty text", 5, "", "", 5},
      {"control codes as glyphs", 1, "\t\r\n\x7f", "\u25CB\u266A\u25D9\u2302", 5},
      {"valid UTF-8 as itself", 1, "caf\xC3\xA9", "caf\xC3\xA9", 5},
      {"stray high bytes as CP437", 1, "\x8E\xC3", "\u00C4\u251C", 3},
  };
  for (const Case& c : cases) {
    ConsoleState state;
    state.column = c.column;
    EXPECT_EQ(render_console_text(state, c.text), c.shown) << c.what;
    EXPECT_EQ(state.column, c.column_after) << c.what;
  }
  // The character fills the last of 40 columns, and a terminal gets CR LF for the row end.
  ConsoleState terminal{true, 40, 40};
  EXPECT_EQ(render_console_text(terminal, "x"), "x\r\n");
}

}  // namespace
}  // namespace filescreens
