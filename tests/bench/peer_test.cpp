// bench/peer.sh, the shell pipeline that bench/run times filescreens against,
// and bench/limit.c, the limit program, must write the very screens that
// filescreens writes for the same board, stamp line aside; otherwise the
// comparison is not fair.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::kSourceDir;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

// Names whose order tells a case-blind sort with a byte-wise tie-break from
// other orders, the index files the filter drops, a name too long for the
// band, and entries DIR leaves out (a hidden file) or lists first (a directory).
const char* const kBoardNames[] = {
    "readme.txt", "Zeta.ZIP",  "alpha.arj",    "ALPHA.ARJ",  "_under.txt", "a_b.txt",
    "files.lst",  "FILES.IDX", "Files.Bak",    "FILES.BK$",  "files.lstx", "Game~1.exe",
    ".profile",   "x.TXT",     "MiXeD.CaSe.z", "0start.doc",
};
const std::string kLongName(64, 'L');

struct Board {
  std::string what;
  std::string bulletin;
  std::string logon;
  std::string title;
  bool with_names;
};

std::string config_for(const std::string& display, const std::string& listed, const Board& b) {
  return display + "\r\n" + b.bulletin + "\r\n" + b.logon + "\r\n" + listed + "\r\n" + b.title +
         "\r\n1\r\nB\r\nE\r\nF\r\n";
}

// The screen without its second line, the stamp line.
std::string without_stamp(const std::string& bytes) {
  const std::size_t first = bytes.find('\n');
  const std::size_t second = first == std::string::npos ? first : bytes.find('\n', first + 1);
  if (second == std::string::npos) return bytes;
  return bytes.substr(0, first + 1) + bytes.substr(second + 1);
}

// Runs one program in a staging directory of its own; returns its display directory.
std::string run_in(const TempDir& dir, const std::string& who, const Board& board,
                   const std::vector<std::string>& argv, const test::ChildOptions& base) {
  const std::string stage = dir / (who + "-stage");
  const std::string display = dir / (who + "-display");
  ::mkdir(stage.c_str(), 0755);
  ::mkdir(display.c_str(), 0755);
  // Stale screens of an earlier run, which an empty board removes.
  write_bytes(display + "/BULLET.BBS", "stale");
  write_bytes(display + "/LOGON.BBS", "stale");
  write_bytes(stage + "/board.cfg", config_for(display, dir / "board", board));
  test::ChildOptions options = base;
  options.cwd = stage;
  const test::ChildResult result = run_child(argv, options);
  EXPECT_EQ(result.exit_code, 0) << who << " " << board.what << ": " << result.err;
  return display;
}

// The C compiler bench/run builds the limit program with, or "" without one.
std::string c_compiler() {
  for (const char* path : {"/usr/bin/cc", "/usr/local/bin/cc"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return "";
}

TEST(BenchPeer, WritesTheSameScreensAsFilescreens) {
  const Board boards[] = {
      {"title, both screens", "BULLET.BBS", "LOGON.BBS", "New Uploads", true},
      {"band line, logon only", "NONE", "LOGON.BBS", "NONE", true},
      {"title wider than the band", "BULLET.BBS", "NONE", std::string(72, 'T').c_str(), true},
      {"empty board", "BULLET.BBS", "LOGON.BBS", "Files", false},
  };
  const std::string cc = c_compiler();
  const TempDir programs;
  const std::string limit = programs / "limit";
  if (!cc.empty()) {
    const test::ChildResult built =
        run_child({cc, "-O2", "-o", limit, kSourceDir + "/bench/limit.c"});
    ASSERT_EQ(built.exit_code, 0) << built.err;
  }
  for (const Board& board : boards) {
    TempDir dir;
    ::mkdir((dir / "board").c_str(), 0755);
    if (board.with_names) {
      ::mkdir((dir / "board/Uploads").c_str(), 0755);
      for (const char* name : kBoardNames) write_bytes(dir / "board/" + name, "");
      write_bytes(dir / "board/" + kLongName, "");
    }
    const std::string ours = run_in(dir, "filescreens", board, {test::kFilescreens, "board.cfg"},
                                    {"", {{"COMSPEC", test::kInterpreter}}, ""});
    std::vector<std::pair<std::string, std::string>> yardsticks = {
        {"peer.sh",
         run_in(dir, "peer", board, {"/bin/sh", kSourceDir + "/bench/peer.sh", "board.cfg"}, {})}};
    if (!cc.empty())
      yardsticks.emplace_back("limit", run_in(dir, "limit", board, {limit, "board.cfg"}, {}));
    // The same screens, fresh or stale, in every display directory.
    for (const auto& [who, display] : yardsticks) {
      ASSERT_EQ(test::list_names(display), test::list_names(ours)) << who << " " << board.what;
      for (const std::string& screen : test::list_names(ours)) {
        EXPECT_EQ(without_stamp(read_bytes(display + "/" + screen)),
                  without_stamp(read_bytes(ours + "/" + screen)))
            << who << " " << board.what << " " << screen;
      }
    }
    for (const std::string& screen : {board.bulletin, board.logon}) {
      if (board.with_names && screen != "NONE") {
        EXPECT_NE(read_bytes(ours + "/" + screen), "stale") << board.what << " " << screen;
      }
    }
  }
}

}  // namespace
}  // namespace filescreens
