// The screen as panels of 80-column cells and as an HTML page.
#include "view/html_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/test_support.h"

namespace filescreens::view {
namespace {

using namespace std::string_literals;

// The glyphs of a row in UTF-8, without the blanks at its end.
std::string row_text(const Row& row) {
  std::string text;
  for (const Cell& cell : row) append_utf8(text, cell.glyph);
  // A row of nothing but blanks finds no last glyph: npos + 1 wraps to 0 and the text is "". A
  // no-break space (byte FF) is not a blank here, so it stays even at the end of a row.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::vector<std::string>> panel_texts(const std::string& screen) {
  std::vector<std::vector<std::string>> panels;
  for (const Panel& panel : screen_panels(screen)) {
    panels.emplace_back();
    for (const Row& row : panel.rows) panels.back().push_back(row_text(row));
  }
  return panels;
}

// The colours as the @X code writes them, background first.
std::string code(Colours colours) {
  // Each colour is a number from 0 to 15 that picks one hex digit: background 1 with foreground 14
  // gives "1E", and the untouched grey on black gives "07".
  const char digits[] = "0123456789ABCDEF";
  return {digits[colours.back], digits[colours.fore]};
}

TEST(HtmlRender, CellsFollowTheCursorRules) {
  struct Case {
    std::string screen;
    std::vector<std::vector<std::string>> panels;
  };
  const std::string x80(80, 'x');
  // A carriage return goes back to column 0 and erases nothing, so "ab\rX" leaves "Xb"; a line
  // feed goes down and keeps the column, so cd starts at column 2. The 80th glyph already moves
  // the cursor to the next row, so a line end after it leaves an empty row. Colour codes take no
  // cell, while unfinished, lower-case or unknown codes stay as text.
  const Case cases[] = {
      {"", {{}}},
      {"ab\rX", {{"Xb"}}},
      {"ab\ncd\r\ne", {{"ab", "  cd", "e"}}},
      {"a\r\n\r\nb", {{"a", "", "b"}}},
      {x80 + "\r\ny", {{x80, "", "y"}}},
      {x80 + "yz", {{x80, "yz"}}},
      {"@X1Ea@X0Fb", {{"ab"}}},
      // Each clear after something was drawn starts a panel; a clear at the
      // start or the end makes no empty one.
      {"@CLS@\r\r\na@CLS@b@CLS@\r\n", {{"", "a"}, {"b"}}},
      {"a@CLS@@CLS@b", {{"a"}, {"b"}}},
      {"@X1", {{"@X1"}}},
      {"@x1Fa@X1g@X", {{"@x1Fa@X1g@X"}}},
      {"@USER@", {{"@USER@"}}},
      {"\x00\xFF\xC4"s, {{" \u00A0\u2500"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(panel_texts(c.screen), c.panels) << c.screen;
}

TEST(HtmlRender, CellsCarryTheColoursSetBeforeThem) {
  const std::vector<Panel> panels = screen_panels("@X1Ea@X8Fb\r\nc@CLS@d");
  ASSERT_EQ(panels.size(), 2u);
  // A reference into panels, which has to outlive it.
  const Row& first = panels[0].rows[0];
  EXPECT_EQ(code(first[0].colours), "1E");
  EXPECT_EQ(code(first[1].colours), "8F");
  EXPECT_EQ(code(first[2].colours), "07");  // never drawn on
  // A line end does not reset the colours: c still has those set before b.
  EXPECT_EQ(code(panels[0].rows[1][0].colours), "8F");
  EXPECT_EQ(code(panels[1].rows[0][0].colours), "8F");  // a clear keeps them
  EXPECT_EQ(code(screen_panels("a")[0].rows[0][0].colours), "07");
  EXPECT_TRUE(screen_panels("a@PAUSE@b")[0].paused);
  EXPECT_FALSE(screen_panels("a@CLS@b")[0].paused);
}

TEST(HtmlRender, RowsAreRunsOfEscapedGlyphs) {
  // The row is copied, because the vector of panels is a temporary that is gone after this
  // statement.
  const Row row = screen_panels("@X1Ea<&@X4F\"\x7F")[0].rows[0];
  // Five glyphs are drawn, three in 1E and two in 4F; the other 80 - 5 = 75 cells form one last
  // run in the default colours. Each change of colour closes a span and opens the next.
  EXPECT_EQ(html_row(row),
            "<span class=\"b1 fE\">a&lt;&amp;</span><span class=\"b4 fF\">&quot;"
            "\u2302</span><span class=\"b0 f7\">" +
                std::string(75, ' ') + "</span>");
}

TEST(HtmlRender, PageIsSelfContainedWithOnePanelPerScreen) {
  const std::string page = html_page(screen_panels("a@PAUSE@@CLS@b"), "<new>\xFF.bbs");
  // rfind from position 0 can match only at the start, so nothing may come before the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  // The title goes through the same escaping and code page as the screen: byte FF arrives as a
  // no-break space.
  EXPECT_NE(page.find("<title>&lt;new&gt;\u00A0.bbs</title>"), std::string::npos);
  EXPECT_NE(page.find("monospace"), std::string::npos);
  // Colour 6 is the brown of the CGA palette, with half the green of a dark yellow.
  EXPECT_NE(page.find(".b6{background:#AA5500}"), std::string::npos);
  EXPECT_NE(page.find(".fE{color:#FFFF55}"), std::string::npos);
  // None of these may occur, since each could make the page load something from elsewhere.
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "<link"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  std::size_t panels = 0;
  for (std::size_t at = page.find("<div class=\"screen\">"); at != std::string::npos;
       at = page.find("<div class=\"screen\">", at + 1)) {
    ++panels;
  }
  EXPECT_EQ(panels, 2u);
  // The pause belongs to the panel before it, so its note stands between the two screens, and the
  // clear right after it adds no empty panel.
  EXPECT_NE(page.find("</div>\n<p class=\"pause\">(press any key)</p>\n<div class=\"screen\">"),
            std::string::npos);
  // An empty file still shows one blank row of the screen.
  EXPECT_NE(html_page(screen_panels(""), "e")
                .find("<div><span class=\"b0 f7\">" + std::string(80, ' ') + "</span></div>"),
            std::string::npos);
}

TEST(HtmlRender, WholeScreenShowsItsRowsAndColours) {
  const std::string screen = test::read_bytes(test::kSourceDir + "/tests/view/new_files.bbs");
  const std::vector<Panel> panels = screen_panels(screen);
  ASSERT_EQ(panels.size(), 1u);
  const Panel& panel = panels[0];
  EXPECT_TRUE(panel.paused);
  const std::string rule(79, '=');
  const std::vector<std::string> texts = panel_texts(screen)[0];
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "",
                       "        This screen compiled on date: 12-22-2026 Time: 02:15:00",
                       rule,
                       "          NEW FILES",
                       rule,
                       "                    README.TXT",
                       "                    PCB151.ZIP",
                       "                    \u00C4RGER.TXT",
                       "                    BOARD.ARJ",
                       rule,
                   }));
  // Blanks carry colours too, which the trimmed texts above cannot show. In row 1 the 8 leading
  // blanks are 0F, the 30 cells of "This screen compiled on date: " reach to 38, the date and its
  // blank to 49, "Time: " to 55 and the time to 63.
  struct Span {
    int row, from, to;  // cells from..to-1 of the row
    std::string colours;
  };
  const Span spans[] = {
      {1, 0, 8, "0F"},   {1, 8, 38, "0E"}, {1, 38, 49, "0C"}, {1, 49, 55, "0E"},
      {1, 55, 63, "0C"}, {2, 0, 79, "1B"}, {3, 0, 79, "1E"},  {4, 0, 79, "1B"},
      {5, 0, 79, "1A"},  {8, 0, 79, "1A"}, {9, 0, 79, "1B"},
  };
  for (const Span& span : spans) {
    for (int column = span.from; column < span.to; ++column) {
      EXPECT_EQ(code(panel.rows[span.row][column].colours), span.colours)
          << "row " << span.row << " column " << column;
    }
  }
  // The band is 79 wide: the 80th column of every row stays black.
  for (const Row& row : panel.rows) EXPECT_EQ(code(row[79].colours), "07");
}

}  // namespace
}  // namespace filescreens::view
