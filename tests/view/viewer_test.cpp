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

const std::string kFixture = test::kSourceDir + "/tests/view/new_files.bbs";

// Off a terminal the text is plain (LF line ends, no CR, no escape) unless
// colours are asked for; then it holds the terminal's bytes.
TEST(Viewer, ShowsFilesInTurnWithMarkersWhenNotATerminal) {
  TempDir dir;
  // The text has no line end, yet the output must close its row. As the second file it also shows
  // that the files' output is joined in order.
  write_bytes(dir / "b.bbs", "@X1Eb");
  // The output must open with start and close with end, while row may stand anywhere in it.
  struct Case {
    std::vector<std::string> options;
    std::string start, row, end;
  };
  const Case cases[] = {
      {{},
       "(screen cleared)\n\n        This",
       "\n                    \u00C4RGER.TXT",
       "(press any key)\n(screen cleared)\n\nb\n"},
      {{"--no-pause", "--color=never"},
       "(screen cleared)\n\n        This",
       "\n                    \u00C4RGER.TXT",
       "(press any key)\n(screen cleared)\n\nb\n"},
      {{"--color=always"},
       "(screen cleared)\r\n\r\r\n\x1b[40;97m        \x1b[40;93mThis",
       "\x1b[44;92m                    \u00C4RGER.TXT",
       "(press any key)\r\n(screen cleared)\r\n\r\n\x1b[0m\x1b[44;93mb\x1b[0m\r\n\x1b[0m"},
      {{"--color"},
       "(screen cleared)\r\n\r\r\n\x1b[40;97m        \x1b[40;93mThis",
       "\x1b[44;92m                    \u00C4RGER.TXT",
       "(press any key)\r\n(screen cleared)\r\n\r\n\x1b[0m\x1b[44;93mb\x1b[0m\r\n\x1b[0m"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{kViewer};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {kFixture, dir / "b.bbs"});
    // NO_COLOR is given as nullopt, not as a string, so that only the options choose the colours.
    const auto result = run_child(args, {"", {{"NO_COLOR", std::nullopt}}, ""});
    const std::string shown = c.options.empty() ? "(none)" : c.options.front();
    EXPECT_EQ(result.exit_code, 0) << shown << result.err;
    EXPECT_EQ(result.err, "") << shown;
    EXPECT_EQ(result.out.rfind(c.start, 0), 0u) << shown;
    EXPECT_NE(result.out.find(c.row), std::string::npos) << shown;
    // Without this stop a short output would make the unsigned subtraction below wrap, and substr
    // would throw instead of reporting the case.
    ASSERT_GE(result.out.size(), c.end.size()) << shown;
    EXPECT_EQ(result.out.substr(result.out.size() - c.end.size()), c.end) << shown;
    // A case whose start has no CR expects plain text, so its whole output is searched for control
    // bytes, not just the three samples.
    if (c.start.find('\r') == std::string::npos) {
      EXPECT_EQ(result.out.find_first_of("\r\x1b"), std::string::npos) << shown;
    }
  }
}

// "-" is standard input, in both forms.
TEST(Viewer, ReadsStandardInputForADash) {
  TempDir dir;
  // The last member is the child's standard input. The pause code closes the row of ab before its
  // marker, and the end of input closes the row of c, which has no line end of its own.
  const auto text = run_child({kViewer, "-"}, {"", {}, "@X1Eab@PAUSE@c"});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, "ab\n(press any key)\nc\n");
  const auto page = run_child({kViewer, "--html", dir / "p.html", "-"}, {"", {}, "@X1Eab"});
  EXPECT_EQ(page.exit_code, 0) << page.err;
  EXPECT_NE(read_bytes(dir / "p.html").find("<span class=\"b1 fE\">ab</span>"), std::string::npos);
}

TEST(Viewer, WritesTheHtmlPage) {
  TempDir dir;
  const auto result = run_child({kViewer, "--html", dir / "screen.html", kFixture});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The page goes to the file alone, so both streams must be empty; joining them checks both at
  // once.
  EXPECT_EQ(result.out + result.err, "");
  const std::string page = read_bytes(dir / "screen.html");
  EXPECT_NE(page.find("<title>" + kFixture + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<div><span class=\"b1 fA\">                    README.TXT"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"pause\">(press any key)</p>"), std::string::npos);
}

TEST(Viewer, BadInputNeverCrashesIt) {
  TempDir dir;
  // An empty file, codes cut short or with wrong digits, NUL and FF bytes, and a million bytes
  // without a line break. The s suffix keeps the bytes from the first NUL on, where a plain
  // literal would give an empty string.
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
    // Colours are forced because the plain text that a pipe gets by default has no reset sequence
    // for the check below to find.
    const auto shown = run_child({kViewer, "--color=always", dir / "in.bbs"});
    EXPECT_EQ(shown.exit_code, 0) << input.substr(0, 20) << shown.err;
    // The reset is exactly four bytes, ESC [ 0 m, and must end the output even for an empty file
    // or one that ends inside a code.
    EXPECT_EQ(shown.out.substr(shown.out.size() - 4), "\x1b[0m");
    const auto page = run_child({kViewer, "--html", dir / "in.html", dir / "in.bbs"});
    EXPECT_EQ(page.exit_code, 0) << input.substr(0, 20) << page.err;
    EXPECT_NE(read_bytes(dir / "in.html").find("</html>"), std::string::npos);
  }
}

TEST(Viewer, UsageErrorsAndUnreadableFilesGiveOneLineAndAFailingStatus) {
  TempDir dir;
  write_bytes(dir / "ok.bbs", "ok");
  write_bytes(dir / "ok.txt", "text");
  const std::string usage =
      "usage: filescreens-view [--no-pause] [--color=WHEN] [-o OUT] FILE... | "
      "filescreens-view --html OUT.html FILE\n";
  const std::string me = "filescreens-view: ";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
    std::string out;
  };
  // Status 2 means that the command line was refused, 1 that an input cannot be read or is also
  // the output, and 61 that the output cannot be written. In the messages / binds before +, so dir
  // / name is a whole path before it is joined to the text.
  const Case cases[] = {
      {{}, 2, usage, ""},
      {{"--no-pause"}, 2, usage, ""},
      {{"--bogus", dir / "ok.bbs"}, 2, me + "unknown option '--bogus'\n" + usage, ""},
      {{"-x", dir / "ok.bbs"}, 2, me + "unknown option '-x'\n" + usage, ""},
      {{"--html"}, 2, me + "option '--html' needs a file name\n" + usage, ""},
      {{"-o"}, 2, me + "option '-o' needs a file name\n" + usage, ""},
      {{"--output=", dir / "ok.bbs"}, 2, me + "option '--output' needs a file name\n" + usage, ""},
      {{"--html", dir / "out.html"}, 2, usage, ""},
      {{"--html", dir / "out.html", dir / "ok.bbs", dir / "ok.bbs"},
       2,
       me + "--html shows one FILE\n" + usage,
       ""},
      {{"--html", dir / "out.html", "-o", dir / "out.txt", dir / "ok.bbs"},
       2,
       me + "--html and -o both name the output\n" + usage,
       ""},
      {{"--color=sometimes", dir / "ok.bbs"},
       2,
       me + "'--color=sometimes': WHEN is auto, always or never\n" + usage,
       ""},
      // A screen's name as the output is taken for swapped arguments.
      {{"--html", dir / "ok.bbs", dir / "out.html"},
       2,
       me + "will not write " + dir / "ok.bbs" +
           ": a .BBS name is a display screen (--force writes it anyway)\n",
       ""},
      {{"-o", dir / "NEW.Bbs", dir / "ok.bbs"},
       2,
       me + "will not write " + dir / "NEW.Bbs" +
           ": a .BBS name is a display screen (--force writes it anyway)\n",
       ""},
      // The output is refused when it is one of the inputs, by its identity
      // rather than its name, before a byte is written.
      {{"-o", dir / "ok.txt", dir / "ok.bbs", dir / "ok.txt"},
       1,
       me + "cannot write " + dir / "ok.txt" + ": it is the input " + dir / "ok.txt" + "\n",
       ""},
      {{"--html", dir / "./ok.txt", dir / "ok.txt"},
       1,
       me + "cannot write " + dir / "./ok.txt" + ": it is the input " + dir / "ok.txt" + "\n",
       ""},
      {{dir / "missing.bbs"},
       1,
       me + "cannot read " + dir / "missing.bbs" + ": No such file or directory\n",
       ""},
      {{dir.path}, 1, me + "cannot read " + dir.path + ": Is a directory\n", ""},
      // The files that can be read are still shown.
      {{dir / "missing.bbs", dir / "ok.bbs"},
       1,
       me + "cannot read " + dir / "missing.bbs" + ": No such file or directory\n",
       "ok\n"},
      {{"--html", dir / "out.html", dir / "missing.bbs"},
       1,
       me + "cannot read " + dir / "missing.bbs" + ": No such file or directory\n",
       ""},
      {{"--html", dir / "no/such/dir.html", dir / "ok.bbs"},
       61,
       me + "cannot write " + dir / "no/such/dir.html" + ": No such file or directory\n",
       ""},
      {{"-o", dir.path, dir / "ok.bbs"},
       61,
       me + "cannot write " + dir.path + ": Is a directory\n",
       ""},
      {{"--", "--no-pause"}, 1, me + "cannot read --no-pause: No such file or directory\n", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{kViewer};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The child runs in the temporary directory, so the relative name --no-pause is looked for
    // there, and a file written by a relative name would show in the listing after the loop.
    const auto result = run_child(argv, {dir.path, {}, ""});
    const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " " + c.args.back();
    EXPECT_EQ(result.exit_code, c.exit_code) << shown;
    EXPECT_EQ(result.err, c.err) << shown;
    EXPECT_EQ(result.out, c.out) << shown;
  }
  // One listing after all cases shows that none left a file behind, neither an output under its
  // own name nor a hidden temporary one.
  EXPECT_EQ(test::list_names(dir.path), (std::vector<std::string>{"ok.bbs", "ok.txt"}));
  // This file was both output and input in two cases, so its text proves that it was not emptied
  // before the refusal.
  EXPECT_EQ(read_bytes(dir / "ok.txt"), "text");
}

// The output may be named in each of the usual ways, and a screen's name is
// written when --force says so.
TEST(Viewer, WritesTheOutputNamedInAnyForm) {
  TempDir dir;
  write_bytes(dir / "in.bbs", "@X1Ehello");
  // An empty written stands for standard output; otherwise it names the file expected in the
  // directory. The output need only begin with starts, since a page goes on long after its
  // doctype.
  struct Form {
    std::vector<std::string> options;
    std::string written;
    std::string starts;
  };
  const Form forms[] = {
      {{"-o", "out"}, "out", "hello\n"},
      {{"-oout"}, "out", "hello\n"},
      {{"--output", "out"}, "out", "hello\n"},
      {{"--output=out"}, "out", "hello\n"},
      {{"--force", "-o", "OUT.BBS"}, "OUT.BBS", "hello\n"},
      {{"--html", "out"}, "out", "<!DOCTYPE html>"},
      {{"--html=out"}, "out", "<!DOCTYPE html>"},
      {{"--html", "-"}, "", "<!DOCTYPE html>"},
      {{"-o", "-"}, "", "hello\n"},
  };
  for (const Form& form : forms) {
    std::vector<std::string> argv{kViewer};
    argv.insert(argv.end(), form.options.begin(), form.options.end());
    // The input comes last, so an option with a separate value takes out and not in.bbs.
    argv.push_back("in.bbs");
    const auto result = run_child(argv, {dir.path, {}, ""});
    const std::string shown = form.options.back();
    EXPECT_EQ(result.exit_code, 0) << shown << result.err;
    EXPECT_EQ(result.err, "") << shown;
    if (form.written.empty()) {
      EXPECT_EQ(result.out.find(form.starts), 0u) << shown;
    } else {
      EXPECT_EQ(result.out, "") << shown;
      EXPECT_EQ(read_bytes(dir / form.written).find(form.starts), 0u) << shown;
      // Several forms write the same name, so the file is removed each time; otherwise a form that
      // wrote nothing could pass on the file of the one before.
      test::remove_file(dir / form.written);
    }
    // For a dash this also shows that no file named - was made.
    EXPECT_EQ(test::list_names(dir.path), std::vector<std::string>{"in.bbs"}) << shown;
  }
}

}  // namespace
}  // namespace filescreens
