// filescreens --check: the values made visible, the findings of the values
// alone, and whole checks of boards on disk that must change nothing.
#include "run/check.h"

#include <gtest/gtest.h>

#include "run/check_board.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::CheckBoard;
using test::ChildResult;
using test::config_text;

Config good_config() {
  return {"display", "NEWFILES.BBS", "LOGON.BBS", "files", "New Files", "1", "B", "E", "F"};
}

TEST(Check, VisibleValue) {
  // A blank becomes U+2423, and a control byte becomes U+2400 plus its code: the tab, 9, shows as
  // U+2409 and ESC, 0x1B, as U+241B. DEL, 0x7F, lies outside that range and has its own sign,
  // U+2421. The value with a NUL needs its length of 3 spelled out, or the string would end after
  // the "a".
  const std::pair<std::string, std::string> cases[] = {
      {"", "[]"},
      {"New Files", "[New\u2423Files]"},
      {" NONE ", "[\u2423NONE\u2423]"},
      {"\tF", "[\u2409F]"},
      {std::string("a\0b", 3), "[a\u2400b]"},
      {"\x1b\x7f\n", "[\u241B\u2421\u240A]"},
      {"caf\xC3\xA9", "[caf\u00E9]"},  // valid UTF-8 stands as itself
      {"\x82\xFA", "[\u00E9\u00B7]"},  // other bytes as their CP437 glyphs
  };
  for (const auto& [value, shown] : cases) EXPECT_EQ(visible_value(value), shown) << value;
}

// Each case starts from a configuration that draws no finding and changes only what it names, so
// whatever is flagged comes from that change. No board is made here: the findings must follow from
// the values alone.
TEST(Check, ValueFindings) {
  struct Case {
    const char* what;
    // A plain function pointer, so a case's lambda can capture nothing and works only on the
    // configuration handed to it.
    void (*change)(Config&);
    // Compared as a whole sequence: a missing line, an extra one, a line flagged twice or another
    // order fails the case.
    std::vector<int> lines;  // the lines flagged, in order
    // Later findings are checked by line number only. For cases that expect no finding this stays
    // empty and is not looked at.
    std::string says;        // a part of the first finding
  };
  const Case cases[] = {
      {"the good configuration", [](Config&) {}, {}, ""},
      {"NONE everywhere it is allowed",
       [](Config& c) { c.bulletin_file = c.logon_file = c.banner_title = "NONE"; },
       {},
       ""},
      {"lower-case plain .bbs names and any digit",
       [](Config& c) {
         c.bulletin_file = "new.bbs";
         // 0, 9 and A are edges of the two ranges of digits; F, the last one, is already in the
         // good configuration.
         c.back_color = "0";
         c.entry_color = "9";
         c.title_color = "A";
       },
       {},
       ""},
      {"none as a bulletin", [](Config& c) { c.bulletin_file = "none"; }, {2}, "not the marker"},
      {"NONE and a blank as a logon screen",
       [](Config& c) { c.logon_file = "NONE "; },
       {3},
       "[NONE\u2423] is not the marker"},
      {"a tab before None as the title",
       [](Config& c) { c.banner_title = "\tNone"; },
       {5},
       "the banner would show it"},
      {"a screen that is no .BBS name",
       [](Config& c) { c.bulletin_file = "BULLETIN.TXT"; },
       {2},
       "never published"},
      {"a screen with a directory part",
       [](Config& c) { c.logon_file = "..\\LOGON.BBS"; },
       {3},
       "staging directory only"},
      {"the work files as screens, any case",
       [](Config& c) {
         // Neither name ends in .BBS, yet the first finding has to speak of the work file, the
         // more particular reason.
         c.bulletin_file = "Temp.Dat";
         c.logon_file = "temp2.dat";
       },
       {2, 3},
       "work file"},
      {"a wildcard in a screen name",
       [](Config& c) { c.bulletin_file = "*.BBS"; },
       {2},
       "error 64"},
      {"one name for both screens",
       [](Config& c) { c.logon_file = c.bulletin_file; },
       {3},
       "replace the bulletin"},
      {"a double quote in the listed directory",
       [](Config& c) { c.listed_dir = "my \"files\""; },
       {4},
       "double quote"},
      {"a NUL in the display directory",
       [](Config& c) { c.display_dir = std::string("disp\0lay", 8); },
       {1},
       "NUL"},
      {"an empty display directory", [](Config& c) { c.display_dir = ""; }, {1}, "is empty"},
      {"an empty display directory that nothing is published to",
       [](Config& c) {
         c.display_dir = "";
         c.bulletin_file = "NONE";
         c.logon_file = "LOGON.TXT";
       },
       {3},
       "never published"},
      {"a colour word", [](Config& c) { c.back_color = "blue"; }, {6}, "not one hexadecimal"},
      {"a lower-case digit", [](Config& c) { c.rule_color = "b"; }, {7}, "write B"},
      {"two digits, an empty line, a blank and G",
       [](Config& c) {
         // Four ways to miss a single digit: one too many, none at all, a blank before a good one,
         // and the letter just past F. All four lines must be flagged, but only the text for "1F"
         // is compared.
         c.back_color = "1F";
         c.rule_color = "";
         c.title_color = " E";
         c.entry_color = "G";
       },
       {6, 7, 8, 9},
       "[1F]"},
      {"a value shifted up by one line",
       [](Config& c) {
         c = {"display", "NEWFILES.BBS", "LOGON.BBS", "files", "1", "B", "E", "F", ""};
       },
       {9},
       "[] is not one"},
  };
  for (const Case& c : cases) {
    Config config = good_config();
    c.change(config);
    const std::vector<Finding> findings = value_findings(config);
    std::vector<int> lines;
    for (const Finding& finding : findings) lines.push_back(finding.line);
    EXPECT_EQ(lines, c.lines) << c.what;
    // Calling front() on an empty vector is undefined, so the text is read only when there is a
    // finding. A case that expected one and got none has already failed on the line numbers.
    if (!findings.empty()) {
      EXPECT_NE(findings.front().text.find(c.says), std::string::npos)
          << c.what << ": " << findings.front().text;
    }
  }
}

// The whole output is compared, so the labels, their padding, the order of the lines and the
// closing sentence are all fixed here. A change to the report's layout has to be made in this text
// too.
TEST(Check, GoodBoardReportsEachValue) {
  const CheckBoard board(config_text("display", "files"));
  const auto before = board.contents();
  const ChildResult result = board.check({"--check", "board.cfg"});
  EXPECT_EQ(result.out,
            "Configuration file [board.cfg], as a run reads it:\n"
            "  line 1  display_dir    [display]\n"
            "  line 2  bulletin_file  [NEWFILES.BBS]\n"
            "  line 3  logon_file     [LOGON.BBS]\n"
            "  line 4  listed_dir     [files]\n"
            "  line 5  banner_title   [New\u2423Files]\n"
            "  line 6  back_color     [1]\n"
            "  line 7  rule_color     [B]\n"
            "  line 8  title_color    [E]\n"
            "  line 9  entry_color    [F]\n"
            "Nothing flagged.\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(board.contents(), before);
}

// The status tells the outcomes apart: 0 when nothing is flagged, 1 when something is, 2 for wrong
// usage, and the run's own error number, 53 or 62, when the configuration cannot be read. Findings
// go to standard output, the last two kinds of report to standard error.
TEST(Check, BoardsOnDisk) {
  struct Case {
    const char* what;
    // Becomes the board's configuration even where the arguments name another file or none, so
    // those cases fail through their arguments and not through a bad board.
    std::string config;
    std::vector<std::string> args;
    int status;
    // An empty string is found in any output, so cases that leave this empty rest on the status
    // and on standard error.
    std::string out_has;            // a part of standard output
    std::string err;                // all of standard error
    // Cases are filled in by position, so this stays last, where all but one can leave it out and
    // get false.
    bool read_only_screen = false;  // display/NEWFILES.BBS without its write bits
  };
  // In a listed pattern it is the directory part that must exist: gone\*.ZIP is flagged because
  // "gone" is missing, while the message quotes the whole value. Backslashes are doubled only for
  // the C++ literals.
  const Case cases[] = {
      {"a pattern in the listed directory",
       config_text("display", "files\\*.ZIP"),
       {"--check", "board.cfg"},
       0,
       "Nothing flagged.",
       ""},
      {"blanks before the path are skipped",
       config_text("display", "files"),
       {"--check", "  board.cfg"},
       0,
       "Nothing flagged.",
       ""},
      {"the listed directory missing",
       config_text("display", "gone"),
       {"--check", "board.cfg"},
       1,
       "line 4 listed_dir: the listed directory \"gone\" (line 4 of board.cfg) does not exist; "
       "the run stops with \"Error 76 at pgm-ctr: 200\"\n",
       ""},
      {"the directory of a listed pattern missing",
       config_text("display", "gone\\*.ZIP"),
       {"--check", "board.cfg"},
       1,
       "line 4 listed_dir: the listed directory \"gone\\*.ZIP\" (line 4 of board.cfg) does not "
       "exist; the run stops with \"Error 76 at pgm-ctr: 200\"\n",
       ""},
      {"the listed directory a file",
       config_text("display", "board.cfg\\*"),
       {"--check", "board.cfg"},
       1,
       "line 4 listed_dir: the listed directory \"board.cfg\\*\" (line 4 of board.cfg) does "
       "not exist; the run stops with \"Error 76 at pgm-ctr: 200\"\n",
       ""},
      {"the display directory missing",
       config_text("nowhere", "files"),
       {"--check", "board.cfg"},
       1,
       "line 1 display_dir: the display directory \"nowhere\" (line 1 of board.cfg) does not "
       "exist or is not a directory; the run stops with \"Error 76 at pgm-ctr: 423\"\n",
       ""},
      {"the display directory a file",
       config_text("board.cfg", "files"),
       {"--check", "board.cfg"},
       1,
       "line 1 display_dir: the display directory \"board.cfg\" (line 1 of board.cfg) does not "
       "exist or is not a directory; the run stops with \"Error 76 at pgm-ctr: 423\"\n",
       ""},
      {"the display directory empty",
       config_text("", "files"),
       {"--check", "board.cfg"},
       1,
       "line 1 display_dir: is empty",
       ""},
      {"the display directory missing but nothing published",
       "nowhere\r\nNONE\r\nBULLETIN.TXT\r\nfiles\r\nNONE\r\n1\r\nB\r\nE\r\nF\r\n",
       {"--check", "board.cfg"},
       1,
       "line 3 logon_file: [BULLETIN.TXT] is not a plain file name ending in .BBS",
       ""},
      {"a read-only published screen",
       config_text("display", "files"),
       {"--check", "board.cfg"},
       1,
       "line 2 bulletin_file: the bulletin cannot be published: \"display\\NEWFILES.BBS\" may "
       "not be written; the run stops with \"Error 75 at pgm-ctr: 423\"\n",
       "",
       true},
      {"a missing configuration file: the run's report and status",
       config_text("display", "files"),
       {"--check", "missing.cfg"},
       53,
       "",
       "\nError 53 at pgm-ctr: 101\nfilescreens: the configuration file \"missing.cfg\" does "
       "not exist\n"},
      {"eight lines: the run's report and status",
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n",
       {"--check", "board.cfg"},
       62,
       "",
       "\nError 62 at pgm-ctr: 102\nfilescreens: the configuration file \"board.cfg\" has "
       "fewer than nine lines\n"},
      {"no path after the option",
       config_text("display", "files"),
       {"--check"},
       2,
       "",
       "usage: filescreens --check CONFIG-FILE\n"},
  };
  for (const Case& c : cases) {
    const CheckBoard board(c.config);
    // Done before the snapshot, so that the test's own change to the screen is not part of what is
    // compared afterwards.
    if (c.read_only_screen) test::make_read_only(board / "display/NEWFILES.BBS");
    const auto before = board.contents();
    const ChildResult result = board.check(c.args);
    EXPECT_EQ(result.exit_code, c.status) << c.what;
    EXPECT_NE(result.out.find(c.out_has), std::string::npos) << c.what << "\n" << result.out;
    EXPECT_EQ(result.err, c.err) << c.what;
    // Holds for failing checks as well: a flagged board, an unreadable configuration or wrong
    // usage must leave the contents as they were.
    EXPECT_EQ(board.contents(), before) << c.what;
  }
}

}  // namespace
}  // namespace filescreens
