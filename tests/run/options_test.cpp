// The options of the three programs, each only as the whole command line:
// --help and --version on standard output with status 0, the version the one
// of CMakeLists.txt's project(); every other command line as before.
#include <gtest/gtest.h>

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
      {kFilescreens, "usage: filescreens CONFIG-FILE\n"},
      {kViewer, "usage: filescreens-view [OPTION]... FILE...\n"},
  };
  for (const auto& [program, first_line] : programs) {
    const ChildResult result = run_child({program, "--help"});
    EXPECT_EQ(result.out.compare(0, first_line.size(), first_line), 0) << result.out;
    EXPECT_EQ(result.err, "") << program;
    EXPECT_EQ(result.exit_code, 0) << program;
  }
}

// Only the whole command line is an option: anything more, or a path, keeps
// the meaning it had.
TEST(Options, OnlyTheWholeCommandLine) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    int status;
    std::string out;
    std::optional<std::string> err;  // nullopt: a usage message of any wording
  };
  const std::string version = project_version();
  const Case cases[] = {
      {"blanks before the option are skipped as before",
       {kFilescreens, "  --version"},
       0,
       "filescreens " + version + "\n",
       ""},
      {"a word after the option makes a path",
       {kFilescreens, "--help", "x"},
       53,
       "",
       "Reading Configuration File: --help x\n\nError 53 at pgm-ctr: 101\n"},
      {"a blank after the option makes a path",
       {kFilescreens, "--version "},
       53,
       "",
       "Reading Configuration File: --version \n\nError 53 at pgm-ctr: 101\n"},
      {"a file named --help is reached through ./",
       {kFilescreens, "./--help"},
       62,
       "",
       "Reading Configuration File: ./--help\n\nError 62 at pgm-ctr: 102\n"},
      {"the viewer with a second argument", {kViewer, "--help", "x"}, 2, "", std::nullopt},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_bytes(dir / "--help", "one line\r\n");
    const ChildResult result = run_child(c.argv, {dir.path, {}, ""});
    EXPECT_EQ(result.exit_code, c.status) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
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
