// The program's console where POSIX hosts differ: names that Windows does
// not keep (a trailing blank, control characters), and a pseudo-terminal.
#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::kFilescreens;
using test::run_child;
using test::TempDir;

// Words are joined with one blank and leading blanks dropped, but a trailing blank stays part of
// the name.
TEST(RunFrame, NamesKeptAsTypedAndShownAsGlyphs) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string console;
    int status;
  };
  // Error 62 proves that the blank reached the host: had "a b.cfg " lost it, no such file would
  // exist and the run would end with 53. The leading tab is not skipped as a blank would be.
  const Case cases[] = {
      {"trailing blank and words joined",
       {"  a", "b.cfg "},
       "Reading Configuration File: a b.cfg \n\nError 62 at pgm-ctr: 102\n"
       "filescreens: the configuration file \"a b.cfg \" has fewer than nine lines\n",
       62},
      {"a tab and an escape are shown as glyphs",
       {"\tx\x1b.cfg"},
       "Reading Configuration File: \u25CBx\u2190.cfg\n\nError 53 at pgm-ctr: 101\n"
       "filescreens: the configuration file \"\u25CBx\u2190.cfg\" does not exist\n",
       53},
  };
  for (const Case& c : cases) {
    TempDir dir;
    test::write_bytes(dir / "a b.cfg ", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n");
    std::vector<std::string> argv = {kFilescreens};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ChildResult result = run_child(argv, {dir.path, {{"COMSPEC", std::nullopt}}, ""});
    EXPECT_EQ(result.err, c.console) << c.what;
    EXPECT_EQ(result.exit_code, c.status) << c.what;
  }
}

TEST(RunFrame, TerminalIsClearedAndRowsWrapAt80) {
  TempDir dir;
  // The prefix takes 28 columns, so 52 more fill the row to exactly 80: the cursor moves on by
  // itself and the line's own end then leaves an empty row.
  const std::string path52(52, 'p');
  const ChildResult result = test::run_on_terminal({kFilescreens, path52}, dir.path);
  // Compared as a whole, so the order counts: colours, clear and home come first, the colour reset
  // last. The sentence in words is longer than 80 columns yet gets no break.
  EXPECT_EQ(result.out,
            "\x1b[0;37;40m\x1b[2J\x1b[H"
            "Reading Configuration File: " +
                path52 + "\r\n\r\n\r\nError 53 at pgm-ctr: 101\r\n" +
                "filescreens: the configuration file \"" + path52 + "\" does not exist\r\n\x1b[0m");
  EXPECT_EQ(result.exit_code, 53);
}

}  // namespace
}  // namespace filescreens
