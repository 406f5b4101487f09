// The tool as a sysop gets it: the tree `cmake --install` makes, the man
// pages, the Debian package (unpacked, linted, its systemd units verified),
// the cron entry and the systemd template units, and the example board run
// from the installed or unpacked programs.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

namespace fs = std::filesystem;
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
const std::string kUnitDir = "lib/systemd/system";
const std::string kUnits[] = {"filescreens@.service", "filescreens@.timer", "filescreens@.path"};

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
// that both screens are the build tree's. A build without Linux's calls does
// not tell the tool's own place: COMSPEC names the interpreter there.
void expect_example_board_runs(const std::string& root, const std::string& board) {
  const std::optional<std::string> comspec =
      test::kLinuxCalls ? std::nullopt
                        : std::optional<std::string>(root + "/libexec/filescreens/filescreens-cmd");
  const ChildResult run =
      run_child({root + "/bin/filescreens", "board.cfg"}, {board, {{"COMSPEC", comspec}}, ""});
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
      "bin/filescreens",      "bin/filescreens-view",    "libexec/filescreens/filescreens-cmd",
      kDocDir + "/README.md", kDocDir + "/CHANGELOG.md", kDocDir + "/changelog.gz",
      kDocDir + "/copyright"};
  for (const std::string& page : kManPages) expected.insert("share/man/man1/" + page + ".gz");
  for (const std::string& unit : kUnits) expected.insert(kUnitDir + "/" + unit);
  // The systemd units are installed as units, not again as examples.
  for (const std::string& example : files_under(kSourceDir + "/examples")) {
    const std::string name = fs::path(example).filename();
    if (name != ".gitattributes" && name != ".gitkeep" && example.rfind("systemd/", 0) != 0) {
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

// The cron entry: one line a board, each run quietly as the board's user in
// its own board directory by the installed tool, which finds its
// interpreter itself (no COMSPEC).
TEST(Install, CronEntryRunsEachBoardInItsDirectory) {
  TempDir prefix;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  const std::string entry = read_bytes(prefix / (kDocDir + "/examples/cron.d/filescreens"));
  EXPECT_EQ(entry.find("COMSPEC"), std::string::npos) << entry;
  std::istringstream lines(entry);
  const std::regex command("cd /srv/bbs/([a-z]+) && (/usr/bin/filescreens) -q board\\.cfg");
  std::set<std::string> boards;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (line.find('=') < line.find_first_of(" \t")) continue;  // a variable of the table
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string field[6];
    for (std::string& f : field) fields >> f;
    EXPECT_EQ(field[5], "bbs");  // the user field of an /etc/cron.d line
    std::string job;
    std::getline(fields >> std::ws, job);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(job, match, command));
    EXPECT_TRUE(boards.insert(match[1]).second) << "a second line for " << match[1];
    const std::string tool = replace_all(match[2], "/usr/", prefix.path + "/");
    EXPECT_EQ(::access(tool.c_str(), X_OK), 0) << tool;
  }
  EXPECT_GE(boards.size(), 2u);
}

// The installed template units start the tool of their own prefix, quietly,
// with no COMSPEC.
TEST(Install, SystemdUnitsStartTheInstalledTool) {
  TempDir prefix;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  const std::string service = read_bytes(prefix / (kUnitDir + "/filescreens@.service"));
  EXPECT_NE(service.find("\nExecStart=" + prefix.path + "/bin/filescreens -q board.cfg\n"),
            std::string::npos)
      << service;
  EXPECT_EQ(service.find("COMSPEC"), std::string::npos) << service;
}

// The service scores 2.0 or better ("SAFE") in systemd's exposure rating:
// it may write only the board's directory and has no network, devices,
// capabilities or privileges to gain.
TEST(Install, SystemdServiceIsSandboxed) {
  const std::string analyze = find_tool("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  TempDir prefix;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  const ChildResult rated = run_child({analyze, "security", "--offline=yes", "--threshold=20",
                                       prefix / (kUnitDir + "/filescreens@.service")});
  EXPECT_EQ(rated.exit_code, 0) << rated.out << rated.err;
  std::smatch level;
  ASSERT_TRUE(std::regex_search(rated.out, level,
                                std::regex("Overall exposure level for "
                                           "filescreens@[^:]*: ([0-9.]+)")))
      << rated.out;
  EXPECT_LE(std::stod(level[1]), 2.0) << rated.out;
}

// Each installed page keeps the display codes of its text, formats without
// a single groff warning (and, where mandoc is installed, without a remark
// of its linter down to style) and renders through man.
TEST(ManPages, InstalledPagesFormatCleanlyAndKeepTheDisplayCodes) {
  const std::string groff = find_tool("groff"), man = find_tool("man"), gzip = find_tool("gzip");
  if (groff.empty() || man.empty() || gzip.empty()) {
    GTEST_SKIP() << "groff, man or gzip is not installed";
  }
  const std::string mandoc = find_tool("mandoc");
  if (mandoc.empty()) std::cout << "mandoc is not installed: its lint is left out\n";
  TempDir prefix, plain;
  ASSERT_NO_FATAL_FAILURE(install_into(prefix.path));
  const std::map<std::string, std::optional<std::string>> env = {
      {"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}};
  const std::map<std::string, std::vector<std::string>> codes = {
      {"filescreens.1", {"@X", "@CLS@", "@PAUSE@"}},
      {"filescreens-view.1", {"@X", "@CLS@", "@PAUSE@", "do not clear at @CLS@"}},
      {"filescreens-cmd.1", {}}};
  for (const std::string& page : kManPages) {
    SCOPED_TRACE(page);
    const std::string installed = prefix / ("share/man/man1/" + page + ".gz");
    const ChildResult unpacked = run_child({gzip, "-dc", installed});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
    write_bytes(plain / page, unpacked.out);

    const ChildResult checked =
        run_child({groff, "-man", "-ww", "-z", plain / page}, {"", env, ""});
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.err, "");
    if (!mandoc.empty()) {
      const ChildResult linted = run_child({mandoc, "-T", "lint", "-W", "style", plain / page});
      EXPECT_EQ(linted.exit_code, 0) << linted.out << linted.err;
      EXPECT_EQ(linted.out + linted.err, "");
    }

    const ChildResult shown = run_child({man, "-l", installed}, {"", env, ""});
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "");
    const std::string name = page.substr(0, page.size() - 2);
    std::vector<std::string> pieces = {"\nNAME " + name + " ", "\nSYNOPSIS ", "\nEXIT STATUS ",
                                       "filescreens " + kVersion};
    pieces.insert(pieces.end(), codes.at(page).begin(), codes.at(page).end());
    // man may break a line between any two words: a line end and the
    // indent after it count as one blank; a heading starts a line.
    const std::string text = std::regex_replace(
        std::regex_replace(shown.out, std::regex("\n[ \t]+"), " "), std::regex("[ \t]+"), " ");
    for (const std::string& piece : pieces) {
      EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << shown.out;
    }
  }
}

// The package as CPack makes it from this build, in a directory of its own.
std::string make_package(const TempDir& out) {
  const ChildResult made = run_child({FILESCREENS_CPACK_COMMAND, "-G", "DEB", "--config",
                                      kBuildDir + "/CPackConfig.cmake", "-B", out.path});
  EXPECT_EQ(made.exit_code, 0) << made.out << made.err;
  std::string arch = run_child({find_tool("dpkg"), "--print-architecture"}).out;
  arch.erase(arch.find_last_not_of('\n') + 1);
  const std::string deb = out / ("filescreens_" + kVersion + "_" + arch + ".deb");
  EXPECT_TRUE(file_exists(deb)) << made.out;
  return deb;
}

bool have_package_tools() {
  return !find_tool("dpkg").empty() && !find_tool("dpkg-deb").empty() &&
         !find_tool("dpkg-shlibdeps").empty();
}

// The package unpacked into a temporary root: its name, its derived
// dependencies, its change log's version, and the example board run from it.
TEST(Package, DebianPackageUnpacksAndRunsTheExampleBoard) {
  if (!have_package_tools()) GTEST_SKIP() << "dpkg, dpkg-deb or dpkg-shlibdeps is not installed";
  TempDir out, root, board;
  const std::string deb = make_package(out);
  ASSERT_TRUE(file_exists(deb));

  const ChildResult fields =
      run_child({find_tool("dpkg-deb"), "-f", deb, "Package", "Version", "Depends"});
  ASSERT_EQ(fields.exit_code, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: filescreens\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: " + kVersion + "\n"), std::string::npos) << fields.out;
  for (const char* library : {"libc6 (>= ", "libstdc++6 (>= "}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << fields.out;
  }

  const ChildResult unpacked = run_child({find_tool("dpkg-deb"), "-x", deb, root.path});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  // A new version needs its own entry in packaging/changelog.in.
  const ChildResult changelog =
      run_child({find_tool("gzip"), "-dc", root / ("usr/" + kDocDir + "/changelog.gz")});
  EXPECT_EQ(changelog.out.rfind("filescreens (" + kVersion + ") ", 0), 0u) << changelog.out;
  copy_example_board(root / ("usr/" + kDocDir), board.path);
  ASSERT_NO_FATAL_FAILURE(expect_example_board_runs(root / "usr", board.path));
}

// Lintian, Debian's package checker, finds no error and no warning. The
// remarks of its info level that stay are listed in the README.
TEST(Package, LintianFindsNoErrorOrWarning) {
  const std::string lintian = find_tool("lintian");
  if (!have_package_tools() || lintian.empty()) {
    GTEST_SKIP() << "lintian or dpkg-dev is not installed";
  }
  TempDir out;
  const std::string deb = make_package(out);
  ASSERT_TRUE(file_exists(deb));
  const ChildResult linted = run_child({lintian, "--fail-on", "error,warning", deb});
  EXPECT_EQ(linted.exit_code, 0) << linted.out << linted.err;
  EXPECT_EQ(linted.out, "");
}

// The template units of the unpacked package, instanced for one board, pass
// systemd-analyze verify in that root: their programs and man pages are
// where the units say, and every directive is sound. The root gets the
// host's targets, which every unit depends on.
TEST(Package, SystemdUnitsVerifyOnceInstalled) {
  const std::string analyze = find_tool("systemd-analyze");
  if (!have_package_tools() || analyze.empty()) {
    GTEST_SKIP() << "systemd-analyze or dpkg-dev is not installed";
  }
  TempDir out, root;
  const std::string deb = make_package(out);
  ASSERT_TRUE(file_exists(deb));
  ASSERT_EQ(run_child({find_tool("dpkg-deb"), "-x", deb, root.path}).exit_code, 0);
  // The host's targets go to the root's /lib/systemd/system, beside the
  // package's units in its /usr/lib/systemd/system.
  fs::create_directories(root / kUnitDir);
  for (const char* host_dir : {"/usr/lib/systemd/system", "/lib/systemd/system"}) {
    if (!fs::is_directory(host_dir)) continue;
    for (const auto& entry : fs::directory_iterator(host_dir)) {
      const fs::path target = root / (kUnitDir + "/" + entry.path().filename().string());
      if (entry.path().extension() == ".target" && entry.is_regular_file() && !fs::exists(target)) {
        fs::copy_file(entry.path(), target);
      }
    }
  }
  const std::string man = find_tool("man");
  const ChildResult verified =
      run_child({analyze, "verify", man.empty() ? "--man=no" : "--man=yes", "--root=" + root.path,
                 "filescreens@gen.service", "filescreens@gen.timer", "filescreens@gen.path"},
                {"", {{"MANPATH", root / "usr/share/man"}}, ""});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  EXPECT_EQ(verified.err, "");
}

}  // namespace
}  // namespace filescreens
