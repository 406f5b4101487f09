// The options of the three programs: --help and --version on standard output
// with status 0, the version the one of CMakeLists.txt's project(); the
// tool's options before its path, and an unknown one a usage error.
#include <gtest/gtest.h>

#include "run/driver.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::file_exists;
using test::kFilescreens;
using test::kSourceDir;
using test::kViewer;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

// The version in the project() line, the one place it is set.
std::string project_version() {
  const std::string cmake = read_bytes(kSourceDir + "/CMakeLists.txt");
  const std::string marker = "project(filescreens VERSION ";
  const std::size_t at = cmake.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t start = at + marker.size();
  return cmake.substr(start, cmake.find_first_of(" )", start) - start);
}

// A program's name as it calls itself: its path without the directory and
// without the ".exe" of a Windows build.
std::string program_name(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  const std::string exe = ".exe";
  if (name.size() > exe.size() && name.compare(name.size() - exe.size(), exe.size(), exe) == 0) {
    name.erase(name.size() - exe.size());
  }
  return name;
}

TEST(Options, VersionIsTheProjectVersionEverywhere) {
  const std::string version = project_version();
  ASSERT_FALSE(version.empty());
  for (const std::string& program : {kFilescreens, kViewer}) {
    const ChildResult result = run_child({program, "--version"});
    EXPECT_EQ(result.out, program_name(program) + " " + version + "\n") << program;
    EXPECT_EQ(result.err, "") << program;
    EXPECT_EQ(result.exit_code, 0) << program;
  }
  // The change log starts with the version being built.
  const std::string changes = read_bytes(kSourceDir + "/CHANGELOG.md");
  const std::size_t first = changes.find("\n## ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(changes.compare(first + 4, version.size() + 1, version + " "), 0);
}

TEST(Options, HelpOnStandardOutput) {
  const std::pair<std::string, std::string> programs[] = {
      {kFilescreens, "usage: filescreens [-q] CONFIG-FILE\n"},
      {kViewer, "usage: filescreens-view [OPTION]... FILE...\n"},
  };
  for (const auto& [program, first_line] : programs) {
    const ChildResult result = run_child({program, "--help"});
    EXPECT_EQ(result.out.compare(0, first_line.size(), first_line), 0) << result.out;
    EXPECT_EQ(result.err, "") << program;
    EXPECT_EQ(result.exit_code, 0) << program;
  }
}

// Options come first, each one word; the first word that is no option begins
// the path, which runs to the end of the command line, blanks included.
TEST(Options, ParseCommandTail) {
  struct Case {
    std::string tail;
    Request request;
    bool quiet;
    std::string path;  // for kUnknownOption: the option
  };
  const Case cases[] = {
      {"board.cfg", Request::kRun, false, "board.cfg"},
      {"-q board.cfg", Request::kRun, true, "board.cfg"},
      {"--quiet   my board.cfg ", Request::kRun, true, "my board.cfg "},
      {"-q", Request::kRun, true, ""},
      {"-q --check a b", Request::kCheck, true, "a b"},
      {"--check -q a", Request::kCheck, true, "a"},
      {"--check", Request::kCheck, false, ""},
      {"--help x", Request::kHelp, false, "x"},
      {"--version --help", Request::kHelp, false, ""},
      {"-q --version", Request::kVersion, true, ""},
      {"a -q", Request::kRun, false, "a -q"},
      {"./-q", Request::kRun, false, "./-q"},
      {"\t-q", Request::kRun, false, "\t-q"},
      {"-", Request::kUnknownOption, false, "-"},
      {"-qq x", Request::kUnknownOption, false, "-qq"},
      {"-q\tx", Request::kUnknownOption, false, "-q\tx"},
      // cmd.exe hands over the blanks and tabs before a redirection: an option
      // is read without them, and after the last one they are no path; a path
      // keeps its own.
      {"--version\t", Request::kVersion, false, ""},
      {"-q\t\t board.cfg", Request::kRun, true, "board.cfg"},
      {"-q \t ", Request::kRun, true, ""},
      {"--check board.cfg \t", Request::kCheck, false, "board.cfg \t"},
      {"--bogus\t", Request::kUnknownOption, false, "--bogus\t"},
      {"--bogus --help", Request::kUnknownOption, false, "--bogus"},
  };
  for (const Case& c : cases) {
    const CommandTail parsed = parse_command_tail(c.tail);
    EXPECT_EQ(parsed.request, c.request) << c.tail;
    const bool unknown = c.request == Request::kUnknownOption;
    EXPECT_EQ(unknown ? parsed.unknown_option : parsed.path, c.path) << c.tail;
    if (!unknown) {
      EXPECT_EQ(parsed.quiet, c.quiet) << c.tail;
    }
  }
}

// How the command line reaches the program: --help and --version win, an
// unknown option is a usage error, and a path that looks like an option is
// given as ./NAME.
TEST(Options, CommandLines) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    int status;
    std::string out;                 // the start of standard output
    std::optional<std::string> err;  // nullopt: a usage message of any wording
  };
  const std::string version = project_version();
  const Case cases[] = {
      {"blanks before the option are skipped as before",
       {kFilescreens, "  --version"},
       0,
       "filescreens " + version + "\n",
       ""},
      {"--help with more still gives the usage text",
       {kFilescreens, "--help", "x"},
       0,
       "usage: filescreens [-q] CONFIG-FILE\n",
       ""},
      {"a blank after the option", {kFilescreens, "--version "}, 0, "filescreens " + version, ""},
      {"an unknown option is a usage error, the file of that name untouched",
       {kFilescreens, "--bogus"},
       2,
       "",
       "filescreens: unknown option --bogus (a file so named is ./--bogus)\n"},
      {"an unknown option before a path",
       {kFilescreens, "--bogus", "board.cfg"},
       2,
       "",
       "filescreens: unknown option --bogus (a file so named is ./--bogus)\n"},
      {"a file named --bogus is reached through ./",
       {kFilescreens, "./--bogus"},
       62,
       "",
       "Reading Configuration File: ./--bogus\n\nError 62 at pgm-ctr: 102\nfilescreens: the "
       "configuration file \"./--bogus\" has fewer than nine lines\n"},
      {"an option after the path is part of it",
       {kFilescreens, "my", "-q"},
       53,
       "",
       "Reading Configuration File: my -q\n\nError 53 at pgm-ctr: 101\nfilescreens: the "
       "configuration file \"my -q\" does not exist\n"},
      {"-q and a path with blanks",
       {kFilescreens, "-q", "my", "board.cfg"},
       62,
       "",
       "Error 62 at pgm-ctr: 102\nfilescreens: the configuration file \"my board.cfg\" has "
       "fewer than nine lines\n"},
      {"the viewer with a second argument", {kViewer, "--help", "x"}, 2, "", std::nullopt},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_bytes(dir / "--bogus", "one line\r\n");
    write_bytes(dir / "my board.cfg", "one line\r\n");
    const ChildResult result = run_child(c.argv, {dir.path, {}, ""});
    EXPECT_EQ(result.exit_code, c.status) << c.what;
    EXPECT_EQ(result.out.compare(0, c.out.size(), c.out), 0) << c.what << "\n" << result.out;
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "") << c.what;
    }
    if (c.err) {
      EXPECT_EQ(result.err, *c.err) << c.what;
    } else {
      EXPECT_NE(result.err, "") << c.what;
    }
  }
}

// Without a configuration file the run is a usage error (status 2), after
// its message and the removal of the work files.
TEST(Options, NoConfigurationIsUsageError) {
  TempDir dir;
  for (const char* name : {"temp.dat", "temp2.dat", "NEWFILES.BBS"}) write_bytes(dir / name, "x");
  const ChildResult result =
      run_child({kFilescreens}, {dir.path, {{"COMSPEC", test::kComspec}}, ""});
  EXPECT_EQ(result.err, "MUST specify configration file name!\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_FALSE(file_exists(dir / "temp.dat"));
  EXPECT_FALSE(file_exists(dir / "temp2.dat"));
  EXPECT_TRUE(file_exists(dir / "NEWFILES.BBS"));
}

}  // namespace
}  // namespace filescreens
