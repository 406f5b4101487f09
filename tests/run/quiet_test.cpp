// filescreens -q: a run that goes well shows nothing at all (no progress
// line, nothing of the interpreter), one that fails shows its report and
// its line in words, and a run that cannot start says so.
#include <filesystem>

#include <gtest/gtest.h>

#include "run/end_to_end_board.h"

namespace filescreens {
namespace {

using namespace end_to_end;

TEST(Quiet, OnlyAFailureShowsAnything) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Names files;        // in the file area; none: an empty area
    bool remove_files;  // the file area removed
    int status;
    std::string err;
    Names display;  // what display/ holds afterwards
  };
  const Case cases[] = {
      {"a good run",
       {"-q", "board.cfg"},
       {"A.ZIP", "B.ZIP"},
       false,
       0,
       "",
       {"LOGON.BBS", "NEWFILES.BBS"}},
      {"--quiet", {"--quiet", "board.cfg"}, {"A.ZIP"}, false, 0, "", {"LOGON.BBS", "NEWFILES.BBS"}},
      // The interpreter's own "File Not Found" is left out too.
      {"an empty file area", {"-q", "board.cfg"}, {}, false, 0, "", {}},
      {"a failing run: no empty row before the report",
       {"-q", "board.cfg"},
       {},
       true,
       76,
       "Error 76 at pgm-ctr: 200\nfilescreens: the listed directory \"files\" (line 4 of "
       "board.cfg) does not exist\n",
       {"LOGON.BBS", "NEWFILES.BBS"}},
      {"no configuration file",
       {"-q"},
       {},
       false,
       2,
       "MUST specify configration file name!\n",
       {"LOGON.BBS", "NEWFILES.BBS"}},
  };
  for (const Case& c : cases) {
    const Board board;
    board.add_files(c.files);
    if (c.remove_files) std::filesystem::remove_all(board / "files");
    write_bytes(board / "display/NEWFILES.BBS", "old");
    write_bytes(board / "display/LOGON.BBS", "old");
    std::vector<std::string> argv = {kFilescreens};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ChildResult result = run_child(argv, {board.dir.path, {{"COMSPEC", test::kComspec}}, ""});
    EXPECT_EQ(result.exit_code, c.status) << c.what << "\n" << result.err;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(list_names(board / "display"), c.display) << c.what;
  }
}

}  // namespace
}  // namespace filescreens
