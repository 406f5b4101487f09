// The viewer program as a user runs it: options, files on standard output,
// the HTML page, and the messages for files it cannot read or write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace filescreens {
namespace {

using namespace std::string_literals;
using test::kViewer;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

// Each test starts the viewer as a child process and judges it by its exit status, its two output
// streams and the files it leaves behind. Inputs other than this fixture are written into a
// TempDir that belongs to the one test, so the tests can run in any order.
const std::string kFixture = test::kSourceDir + "/tests/view/new_files.bbs";

TEST(Viewer, ShowsFilesInTurnWithMarkersWhenNotATerminal) {
  TempDir dir;
  write_bytes(dir / "b.bbs", "@X1Eb");
  // Both runs must give the same bytes: here a pause is just a marker line, with or without
  // --no-pause.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kViewer, kFixture, dir / "b.bbs"},
        std::vector<std::string>{kViewer, "--no-pause", kFixture, dir / "b.bbs"}}) {
    const auto result = run_child(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // rfind with position 0 can match only at the start, so this is a prefix test. The first CR LF
    // ends the marker's line and the CR CR LF after it comes from the fixture.
    EXPECT_EQ(result.out.rfind("(screen cleared)\r\n\r\r\n\x1b[40;97m        \x1b[40;93mThis", 0),
              0u);
    EXPECT_NE(result.out.find("\x1b[44;92m                    \u00C4RGER.TXT"), std::string::npos);
    // The first reset closes the fixture's output. The second file then sends its own colour, 1E
    // as 44;93, and ends with its own reset.
    const std::string end =
        "(press any key)\r\n(screen cleared)\r\n\r\n\x1b[0m\x1b[44;93mb\x1b[0m\r\n\x1b[0m";
    // Without this stop a short output would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(result.out.size(), end.size());
    EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end);
  }
}

TEST(Viewer, WritesTheHtmlPage) {
  TempDir dir;
  const auto result = run_child({kViewer, "--html", dir / "screen.html", kFixture});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  const std::string page = read_bytes(dir / "screen.html");
  EXPECT_NE(page.find("<title>" + kFixture + "</title>"), std::string::npos);
  // The classes carry the digits of the colour code, background 1 and foreground A, which the
  // terminal output writes as 44;92.
  EXPECT_NE(page.find("<div><span class=\"b1 fA\">                    README.TXT"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"pause\">(press any key)</p>"), std::string::npos);
}

TEST(Viewer, BadInputNeverCrashesIt) {
  TempDir dir;
  // The s suffix keeps the zero bytes; as a plain literal that input would end at its first byte
  // and be empty.
  const std::string inputs[] = {
      "",
      "@X1",
      "@X",
      "@x1f@X1g@XG1",
      "\x00\xFF\x00\xFF\r"s,
      std::string(1'000'000, 'A'),
      std::string(1'000'000, '@'),
      "@X1E" + std::string(1'000'000, '\xFF') + "@X1",
  };
  for (const std::string& input : inputs) {
    write_bytes(dir / "in.bbs", input);
    const auto shown = run_child({kViewer, dir / "in.bbs"});
    EXPECT_EQ(shown.exit_code, 0) << input.substr(0, 20) << shown.err;
    // The reset is four bytes long, and for the empty file it is the whole output.
    EXPECT_EQ(shown.out.substr(shown.out.size() - 4), "\x1b[0m");
    const auto page = run_child({kViewer, "--html", dir / "in.html", dir / "in.bbs"});
    EXPECT_EQ(page.exit_code, 0) << input.substr(0, 20) << page.err;
    EXPECT_NE(read_bytes(dir / "in.html").find("</html>"), std::string::npos);
  }
}

TEST(Viewer, UsageErrorsAndUnreadableFilesGiveOneLineAndAFailingStatus) {
  TempDir dir;
  write_bytes(dir / "ok.bbs", "ok");
  const std::string usage =
      "usage: filescreens-view [--no-pause] FILE... | filescreens-view --html OUT.html FILE\n";
  // Status 2 means the arguments were refused, 1 that a file could not be read or written.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
    std::string out;
  };
  // The / operator binds tighter than +, so each path is joined before the message is put together
  // around it.
  const Case cases[] = {
      {{}, 2, usage, ""},
      {{"--no-pause"}, 2, usage, ""},
      {{"--bogus", dir / "ok.bbs"}, 2, usage, ""},
      {{"--html"}, 2, usage, ""},
      {{"--html", dir / "out.html"}, 2, usage, ""},
      {{"--html", dir / "out.html", dir / "ok.bbs", dir / "ok.bbs"}, 2, usage, ""},
      {{dir / "missing.bbs"},
       1,
       "filescreens-view: cannot read " + dir / "missing.bbs" + ": No such file or directory\n",
       ""},
      {{dir.path}, 1, "filescreens-view: cannot read " + dir.path + ": Is a directory\n", ""},
      // The files that can be read are still shown.
      {{dir / "missing.bbs", dir / "ok.bbs"},
       1,
       "filescreens-view: cannot read " + dir / "missing.bbs" + ": No such file or directory\n",
       "ok\r\n\x1b[0m"},
      {{"--html", dir / "out.html", dir / "missing.bbs"},
       1,
       "filescreens-view: cannot read " + dir / "missing.bbs" + ": No such file or directory\n",
       ""},
      {{"--html", dir / "no/such/dir.html", dir / "ok.bbs"},
       1,
       "filescreens-view: cannot write " + dir / "no/such/dir.html" +
           ": No such file or directory\n",
       ""},
      {{"--", "--no-pause"},
       1,
       "filescreens-view: cannot read --no-pause: No such file or directory\n",
       ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{kViewer};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = run_child(argv, {dir.path, {}, ""});
    // front() on an empty vector is undefined, and the first case has no arguments.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(result.exit_code, c.exit_code) << shown;
    EXPECT_EQ(result.err, c.err) << shown;
    EXPECT_EQ(result.out, c.out) << shown;
  }
  // Three cases name out.html, two with wrong arguments and one with a missing input, and none may
  // create it.
  EXPECT_FALSE(test::file_exists(dir / "out.html"));
}

}  // namespace
}  // namespace filescreens
