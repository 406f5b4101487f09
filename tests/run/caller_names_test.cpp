// A whole run over a file area whose names, chosen by callers, hold display
// codes: the published screens hold only the codes of the system and of the
// sysop's configuration, and the viewer shows those names as callers see them.
#include <regex>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace filescreens {
namespace {

using test::crlf_lines;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;
using Codes = std::vector<std::string>;

// Every display code that an "@" of the screen opens, in order. Each "@" is
// tried on its own, so a code that begins inside another is found as well.
Codes codes_in(const std::string& screen) {
  static const std::regex kCode("@X[0-9A-Fa-f]{2}|@[A-Za-z0-9:#-]+@");
  Codes codes;
  for (std::size_t pos = screen.find('@'); pos != std::string::npos;
       pos = screen.find('@', pos + 1)) {
    std::smatch code;
    const std::string rest = screen.substr(pos, 40);
    if (std::regex_search(rest, code, kCode, std::regex_constants::match_continuous)) {
      codes.push_back(code.str());
    }
  }
  return codes;
}

TEST(CallerNames, PublishedScreensHoldNoCodeFromAName) {
  TempDir board;
  write_bytes(
      board / "board.cfg",
      "display\r\nNEWFILES.BBS\r\nLOGON.BBS\r\nfiles\r\nNEW @X1CFILES\r\n1\r\nB\r\nE\r\nF\r\n");
  test::make_directory(board / "files");
  test::make_directory(board / "display");
  for (const char* name : {"@HANGUP@.ZIP", "@x0f@cls@.txt", "@delay:99@.arj", "@QOFF@",
                           "@WAIT@@CLS@.TXT", "MAIL@HOME.TXT", "GAME.ZIP"}) {
    write_bytes(board / "files/" + name, "");
  }
  const auto run =
      run_child({test::kFilescreens, "board.cfg"}, {board.path, {{"COMSPEC", test::kComspec}}, ""});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const std::vector<std::string> shown = {"?DELAY:99@.ARJ",  "?HANGUP@.ZIP",  "?QOFF@",
                                          "?WAIT@?CLS@.TXT", "?X0F?CLS@.TXT", "GAME.ZIP",
                                          "MAIL@HOME.TXT"};
  const Codes own_head = {"@CLS@", "@X0F", "@X0E", "@X0C", "@X0E", "@X0C", "@X1B", "@X1E"};
  const Codes own_tail = {"@X1B", "@X0F", "@PAUSE@", "@CLS@"};
  for (const char* screen_name : {"NEWFILES.BBS", "LOGON.BBS"}) {
    SCOPED_TRACE(screen_name);
    const std::string screen = read_bytes(board / "display/" + screen_name);
    // The title keeps the sysop's code; the bulletin repeats the title colour.
    Codes expected = own_head;
    expected.push_back("@X1C");
    if (screen_name == std::string("NEWFILES.BBS")) expected.push_back("@X1E");
    expected.push_back("@X1B");
    expected.insert(expected.end(), shown.size(), "@X1F");
    expected.insert(expected.end(), own_tail.begin(), own_tail.end());
    EXPECT_EQ(codes_in(screen), expected);

    const std::vector<std::string> lines = crlf_lines(screen);
    ASSERT_EQ(lines.size(), 5 + shown.size() + 2);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const std::string row = "@X1F" + std::string(20, ' ') + shown[i];
      EXPECT_EQ(lines[5 + i], row + std::string(83 - row.size(), ' '));
    }
  }

  // The viewer clears the screen only where the system does, and shows the
  // names' rows in the entry colours from end to end.
  const auto view = run_child({test::kViewer, "--color=always", board / "display/NEWFILES.BBS"});
  ASSERT_EQ(view.exit_code, 0) << view.err;
  const std::string cleared = "(screen cleared)";
  std::size_t clears = 0;
  for (std::size_t pos = view.out.find(cleared); pos != std::string::npos;
       pos = view.out.find(cleared, pos + 1)) {
    ++clears;
  }
  EXPECT_EQ(clears, 2u);
  for (const std::string& name : shown) {
    const std::string row = "\x1b[44;97m" + std::string(20, ' ') + name;
    EXPECT_NE(view.out.find(row + std::string(79 - 20 - name.size(), ' ') + "\x1b[0m"),
              std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace filescreens
