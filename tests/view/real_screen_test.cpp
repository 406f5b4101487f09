// A screen that a real run wrote, as the viewer shows it: its rows, their
// colours, and the HTML page of the viewer program.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/test_support.h"
#include "view/html_render.h"

namespace filescreens::view {
namespace {

using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

// The length is in UTF-8 bytes, so it equals the column count only for a row of ASCII glyphs.
std::string row_text(const Row& row) {
  std::string text;
  for (const Cell& cell : row) append_utf8(text, cell.glyph);
  return text;
}

// Takes the cells from up to but not including to, background digit first, and writes a run of
// equal colours once: cells 0F 0F 0E give 0F0E. The cells are indexed unchecked, so to must not
// exceed the row's size.
std::string colours_of(const Row& row, std::size_t from, std::size_t to) {
  std::string codes;
  for (std::size_t i = from; i < to; ++i) {
    const std::string code = {"0123456789ABCDEF"[row[i].colours.back],
                              "0123456789ABCDEF"[row[i].colours.fore]};
    if (codes.size() < 2 || codes.substr(codes.size() - 2) != code) codes += code;
  }
  return codes;
}

TEST(RealScreen, BulletinOfARunShowsItsRowsAndColours) {
  TempDir board;
  // The last four lines give 1, B, E and F, which return below as 1B for the rules, 1E for the
  // title and 1F for the names.
  write_bytes(board / "board.cfg",
              "display\r\nNEWFILES.BBS\r\nNONE\r\nfiles\r\nNEW FILES\r\n"
              "1\r\nB\r\nE\r\nF\r\n");
  test::make_directory(board / "files");
  test::make_directory(board / "display");
  // The names come unsorted and in mixed case, yet the rows below expect A.TXT before B.ZIP in
  // capitals and no row for FILES.LST.
  for (const char* name : {"b.zip", "A.TXT", "FILES.LST"}) write_bytes(board / "files/" + name, "");
  const auto run =
      run_child({test::kFilescreens, "board.cfg"}, {board.path, {{"COMSPEC", test::kComspec}}, ""});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const std::string screen = read_bytes(board / "display/NEWFILES.BBS");
  const std::vector<Panel> panels = screen_panels(screen);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_TRUE(panels[0].paused);
  const std::vector<Row>& rows = panels[0].rows;
  // The clear line's CR CR LF leaves the first row empty.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(row_text(rows[0]), std::string(80, ' '));
  const std::string blank79(79, ' ');
  const std::string rule = std::string(79, '=') + " ";
  // The text is compared only up to the date, which differs from run to run.
  EXPECT_EQ(row_text(rows[1]).substr(0, 38), "        This screen compiled on date: ");
  EXPECT_EQ(colours_of(rows[1], 0, 63), "0F0E0C0E0C");
  EXPECT_EQ(row_text(rows[2]), rule);
  EXPECT_EQ(row_text(rows[3]), "          NEW FILES" + std::string(61, ' '));
  EXPECT_EQ(row_text(rows[4]), rule);
  EXPECT_EQ(row_text(rows[5]), std::string(20, ' ') + "A.TXT" + std::string(55, ' '));
  EXPECT_EQ(row_text(rows[6]), std::string(20, ' ') + "B.ZIP" + std::string(55, ' '));
  EXPECT_EQ(row_text(rows[7]), rule);
  const std::string expected_colours[] = {"", "", "1B", "1E", "1B", "1F", "1F", "1B"};
  // The table's first two entries only keep its index equal to the row number, so the loop starts
  // past them.
  for (std::size_t i = 2; i < rows.size(); ++i) {
    EXPECT_EQ(colours_of(rows[i], 0, 79), expected_colours[i]) << "row " << i;
  }

  const auto view =
      run_child({test::kViewer, "--html", board / "page.html", board / "display/NEWFILES.BBS"});
  ASSERT_EQ(view.exit_code, 0) << view.err;
  const std::string page = read_bytes(board / "page.html");
  for (const Row& row : rows) EXPECT_NE(page.find(html_row(row)), std::string::npos);
}

}  // namespace
}  // namespace filescreens::view
