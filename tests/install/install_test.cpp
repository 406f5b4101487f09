// The tool as a sysop gets it: the tree `cmake --install` makes, the man
// pages, the Debian package, and the cron and systemd examples, each run
// against the example board from the installed or unpacked programs.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

namespace fs = std::filesystem;
using test::ChildOptions;
using test::ChildResult;
using test::crlf_lines;
using test::file_exists;
using test::kFilescreens;
using test::kInterpreter;
using test::kSourceDir;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;
using Lines = std::vector<std::string>;

const std::string kBuildDir = FILESCREENS_BUILD_DIR;
const std::string kVersion = FILESCREENS_PROJECT_VERSION;
const std::string kDocDir = "share/doc/filescreens";
const std::string kManPages[] = {"filescreens.1", "filescreens-view.1", "filescreens-cmd.1"};

// The program's path found through PATH, or "" when it is not installed.
std::string find_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every regular file under root, as paths relative to it.
std::set<std::string> files_under(const std::string& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

void install_into(const std::string& prefix) {
  const ChildResult installed =
      run_child({FILESCREENS_CMAKE_COMMAND, "--install", kBuildDir, "--prefix", prefix});
  ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
}

// A copy of the installed example board in staging (its display directory
// empty), ready for a run there.
void copy_example_board(const std::string& doc_dir, const std::string& staging) {
  fs::copy(doc_dir + "/examples", staging, fs::copy_options::recursive);
}

// The bulletin or logon screen published in the board's display directory,
// without its stamp line (the time of the run).
Lines published(const std::string& board, const std::string& screen) {
  Lines lines = crlf_lines(read_bytes(board + "/display/" + screen));
  if (lines.size() > 1) lines.erase(lines.begin() + 1);
  return lines;
}

// The screens of the example board as the build tree's programs make them.
struct BuildTreeScreens {
  BuildTreeScreens() {
    fs::copy(kSourceDir + "/examples", board.path, fs::copy_options::recursive);
    const ChildResult run =
        run_child({kFilescreens, "board.cfg"}, {board.path, {{"COMSPEC", kInterpreter}}, ""});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    bulletin = published(board.path, "NEWFILES.BBS");
    logon = published(board.path, "LOGON.BBS");
  }
  TempDir board;
  Lines bulletin, logon;
};

// Runs the example board in board with the programs under root/bin and
// root/libexec (found without COMSPEC, from the tool's own place) and checks
// that both screens are the build tree's.
void expect_example_board_runs(const std::string& root, const std::string& board) {
  const ChildResult run =
      run_child({root + "/bin/filescreens", "board.cfg"}, {board, {{"COMSPEC", std::nullopt}}, ""});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("Writing New Logon Screen"), std::string::npos) << run.err;
  const BuildTreeScreens expected;
  EXPECT_EQ(published(board, "NEWFILES.BBS"), expected.bulletin);
  EXPECT_EQ(published(board, "LOGON.BBS"), expected.logon);

  const ChildResult shown =
      run_child({root + "/bin/filescreens-view", "--no-pause", board + "/display/NEWFILES.BBS"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_NE(shown.out.find("ZAPDUPE.ZIP"), std::string::npos) << shown.out;
}

TEST(Install, PutsProgramsPagesAndDocumentsInPlace) {
  TempDir prefix;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  std::set<std::string> expected = {
      "bin/filescreens",      "bin/filescreens-view", "libexec/filescreens/filescreens-cmd",
      kDocDir + "/README.md", kDocDir + "/LICENSE",   kDocDir + "/CHANGELOG.md"};
  for (const std::string& page : kManPages) expected.insert("share/man/man1/" + page);
  for (const std::string& example : files_under(kSourceDir + "/examples")) {
    const std::string name = fs::path(example).filename();
    if (name != ".gitattributes" && name != ".gitkeep") {
      expected.insert(kDocDir + "/examples/" + example);
    }
  }
  EXPECT_EQ(files_under(prefix.path), expected);
  for (const char* program :
       {"bin/filescreens", "bin/filescreens-view", "libexec/filescreens/filescreens-cmd"}) {
    EXPECT_EQ(::access((prefix / program).c_str(), X_OK), 0) << program;
  }
  // The example board's display directory is empty, but it must be there.
  EXPECT_TRUE(fs::is_directory(prefix / (kDocDir + "/examples/display")));
}

TEST(Install, ExampleBoardRunsFromTheInstalledPrograms) {
  TempDir prefix, board;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  copy_example_board(prefix / kDocDir, board.path);
  ASSERT_NO_FATAL_FAILURE(expect_example_board_runs(prefix.path, board.path));
}

// The cron entry's job line, run by the shell as cron would (a bare
// environment), with the installed paths, the staging directory and the log
// moved into temporary directories.
TEST(Install, CronEntryRunsTheExampleBoard) {
  TempDir prefix, board, log;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  copy_example_board(prefix / kDocDir, board.path);
  std::istringstream entry(read_bytes(prefix / (kDocDir + "/examples/cron.d/filescreens")));
  std::string job;
  for (std::string line; std::getline(entry, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (line.find('=') < line.find_first_of(" \t")) continue;  // a variable of the table
    job = line;
    break;
  }
  std::istringstream fields(job);
  std::string field[6];
  for (std::string& f : field) fields >> f;
  EXPECT_EQ(field[5], "bbs") << job;  // the user field of an /etc/cron.d line
  std::string command;
  std::getline(fields >> std::ws, command);
  ASSERT_FALSE(command.empty()) << job;
  command = replace_all(command, "/usr/", prefix.path + "/");
  command = replace_all(command, "/srv/bbs/screens", board.path);
  command = replace_all(command, "/var/log/filescreens/", log.path + "/");

  const ChildResult run =
      run_child({"/bin/sh", "-c", command},
                {"/", {{"COMSPEC", std::nullopt}, {"PATH", "/usr/bin:/bin"}}, ""});
  ASSERT_EQ(run.exit_code, 0) << command << "\n" << run.err;
  EXPECT_NE(read_bytes(log / "filescreens.log").find("Writing New Logon Screen"),
            std::string::npos);
  EXPECT_TRUE(file_exists(board.path + "/display/NEWFILES.BBS"));
  EXPECT_TRUE(file_exists(board.path + "/display/LOGON.BBS"));
}

// The installed systemd units, with their paths moved under the temporary
// prefix: systemd-analyze finds them sound and their programs in place.
TEST(Install, SystemdUnitsVerify) {
  const std::string analyze = find_tool("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  TempDir prefix, units;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  std::vector<std::string> argv = {analyze, "verify", "--man=no"};
  for (const char* unit : {"filescreens.service", "filescreens.timer", "filescreens.path"}) {
    const std::string text = read_bytes(prefix / (kDocDir + "/examples/systemd/" + unit));
    write_bytes(units / unit, replace_all(text, "/usr/", prefix.path + "/"));
    argv.push_back(units / unit);
  }
  const ChildResult verified = run_child(argv, {units.path, {}, ""});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  EXPECT_EQ(verified.err, "");
}

// The service's own settings (working directory, environment, command), run
// as systemd would start it, against the example board.
TEST(Install, SystemdServiceRunsTheExampleBoard) {
  TempDir prefix, board;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  copy_example_board(prefix / kDocDir, board.path);
  std::istringstream service(
      read_bytes(prefix / (kDocDir + "/examples/systemd/filescreens.service")));
  ChildOptions options{"", {{"COMSPEC", std::nullopt}}, ""};
  std::vector<std::string> argv;
  const auto moved = [&](const std::string& value) {
    return replace_all(replace_all(value, "/usr/", prefix.path + "/"), "/srv/bbs/screens",
                       board.path);
  };
  for (std::string line; std::getline(service, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = moved(line.substr(equals + 1));
    if (key == "WorkingDirectory") options.cwd = value;
    if (key == "Environment") {
      options.env[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
    }
    if (key == "ExecStart") {
      std::istringstream words(value);
      for (std::string word; words >> word;) argv.push_back(word);
    }
  }
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(options.cwd, board.path);
  const ChildResult run = run_child(argv, options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(file_exists(board.path + "/display/NEWFILES.BBS"));
  EXPECT_TRUE(file_exists(board.path + "/display/LOGON.BBS"));
}

// Each page formats without a single groff warning and renders through man.
TEST(ManPages, FormatCleanlyAndRender) {
  const std::string groff = find_tool("groff"), man = find_tool("man");
  if (groff.empty() || man.empty()) GTEST_SKIP() << "groff or man is not installed";
  const std::map<std::string, std::optional<std::string>> env = {
      {"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}};
  for (const std::string& page : kManPages) {
    SCOPED_TRACE(page);
    const std::string path = kBuildDir + "/man/" + page;
    const ChildResult checked = run_child({groff, "-man", "-ww", "-z", path}, {"", env, ""});
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.err, "");

    const ChildResult shown = run_child({man, "-l", path}, {"", env, ""});
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "");
    const std::string name = page.substr(0, page.size() - 2);
    for (const std::string& piece :
         {std::string("NAME\n       ") + name + " ", std::string("\nSYNOPSIS\n"),
          std::string("\nEXIT STATUS\n"), "filescreens " + kVersion}) {
      EXPECT_NE(shown.out.find(piece), std::string::npos) << piece << "\n" << shown.out;
    }
  }
}

// The package, made by CPack from this build, unpacked into a temporary root:
// its name, its derived dependencies, and the example board run from it.
TEST(Package, DebianPackageUnpacksAndRunsTheExampleBoard) {
  const std::string dpkg = find_tool("dpkg"), dpkg_deb = find_tool("dpkg-deb");
  if (dpkg.empty() || dpkg_deb.empty() || find_tool("dpkg-shlibdeps").empty()) {
    GTEST_SKIP() << "dpkg, dpkg-deb or dpkg-shlibdeps is not installed";
  }
  TempDir out, root, board;
  const ChildResult made = run_child({FILESCREENS_CPACK_COMMAND, "-G", "DEB", "--config",
                                      kBuildDir + "/CPackConfig.cmake", "-B", out.path});
  ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  std::string arch = run_child({dpkg, "--print-architecture"}).out;
  arch.erase(arch.find_last_not_of('\n') + 1);
  const std::string deb = out / ("filescreens_" + kVersion + "_" + arch + ".deb");
  ASSERT_TRUE(file_exists(deb)) << made.out;

  const ChildResult fields = run_child({dpkg_deb, "-f", deb, "Package", "Version", "Depends"});
  ASSERT_EQ(fields.exit_code, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: filescreens\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: " + kVersion + "\n"), std::string::npos) << fields.out;
  for (const char* library : {"libc6 (>= ", "libstdc++6 (>= "}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << fields.out;
  }

  const ChildResult unpacked = run_child({dpkg_deb, "-x", deb, root.path});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  for (const std::string& page : kManPages) {
    EXPECT_TRUE(file_exists(root / ("usr/share/man/man1/" + page))) << page;
  }
  copy_example_board(root / ("usr/" + kDocDir), board.path);
  ASSERT_NO_FATAL_FAILURE(expect_example_board_runs(root / "usr", board.path));
}

}  // namespace
}  // namespace filescreens
