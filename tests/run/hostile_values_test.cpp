// Every configuration value in turn through every hostile form: each run ends
// with its documented result (exit status, report location, what display_dir
// holds), and nothing outside the board's own directories is created,
// changed or deleted. The tree around the board is snapshot (names, kinds,
// sizes, contents) before and after each run.
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::file_exists;
using test::list_names;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

const std::string kOldBulletin = "old bulletin\r\n";
const std::string kOldLogon = "old logon\r\n";

enum Field {
  kDisplayDir,
  kBulletinFile,
  kLogonFile,
  kListedDir,
  kBannerTitle,
  kBackColor,
  kRuleColor,
  kTitleColor,
  kEntryColor,
  kFieldCount
};
const char* const kFieldNames[kFieldCount] = {"display_dir", "bulletin_file", "logon_file",
                                              "listed_dir",  "banner_title",  "back_color",
                                              "rule_color",  "title_color",   "entry_color"};

// The tree around the board:
//   ROOT/keep.txt, ROOT/elsewhere/x.txt   not the board's
//   ROOT/bbs/board.cfg                    the configuration
//   ROOT/bbs/screens/                     the staging directory (the run's own)
//   ROOT/bbs/screens/ARCHIVE/             a directory there
//   ROOT/bbs/display/                     display_dir (the run's own)
//   ROOT/bbs/files/                       listed_dir: read, never changed
struct Board {
  Board() {
    write_bytes(root / "keep.txt", "precious\r\n");
    fs::create_directories(root / "elsewhere");
    write_bytes(root / "elsewhere/x.txt", "x\r\n");
    fs::create_directories(root / "bbs/screens/ARCHIVE");
    fs::create_directories(root / "bbs/display");
    fs::create_directories(root / "bbs/files");
    write_bytes(root / "bbs/display/NEWFILES.BBS", kOldBulletin);
    write_bytes(root / "bbs/display/LOGON.BBS", kOldLogon);
  }
  std::string staging() const { return root / "bbs/screens"; }
  // A path value names a directory of its own: the test makes it, and it is
  // then the board's display directory (old screens put in) or file area.
  void use_named_directory(Field field, const std::string& value) {
    std::string host = value;
    std::replace(host.begin(), host.end(), '\\', '/');
    if (host[0] != '/') host = staging() + "/" + host;
    host = fs::path(host).lexically_normal().string();
    fs::create_directories(host);
    if (field == kListedDir) {
      files = host;
      return;
    }
    display = host;
    write_bytes(display + "/NEWFILES.BBS", kOldBulletin);
    write_bytes(display + "/LOGON.BBS", kOldLogon);
  }
  TempDir root;
  std::string display = root / "bbs/display";
  std::string files = root / "bbs/files";
};

const std::vector<std::string> kBaseline = {
    "..\\display", "NEWFILES.BBS", "LOGON.BBS", "..\\files", "NEW FILES", "1", "B", "E", "F"};

std::string with_inside(const std::string& value, const std::string& inserted) {
  const std::size_t middle = value.size() / 2;
  return value.substr(0, middle) + inserted + value.substr(middle);
}

struct Form {
  const char* name;
  std::string (*make)(Field field, const std::string& root);
  bool names_a_directory;  // for a path value, a directory the test can make
  // What each run ends with, on a board with a name to list and on an empty
  // area: "exit@location" (0 for no report) and the bulletin and logon
  // screen in display_dir (O old, N new, - gone). For display_dir,
  // bulletin_file, logon_file, listed_dir, and any of the five texts.
  const char* expected[5];
};

bool is_path(Field field) {
  return field == kDisplayDir || field == kListedDir;
}
bool is_screen_name(Field field) {
  return field == kBulletinFile || field == kLogonFile;
}

// The board's own directory that a path value climbs back into, or the
// value's own text after the climb.
std::string climbed(Field field, const std::string& up, const std::string& separator) {
  if (field == kDisplayDir) return up + "bbs" + separator + "display";
  if (field == kListedDir) return up + "bbs" + separator + "files";
  return up + kBaseline[field];
}

const Form kForms[] = {
    {"empty",
     [](Field, const std::string&) { return std::string(); },
     false,
     {"64@423 OO|64@412 OO", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "0@0 NN|0@0 NN",
      "0@0 NN|0@0 --"}},
    {"32,750 bytes",
     [](Field, const std::string&) { return std::string(32750, 'x'); },
     false,
     {"15@423 OO|15@412 OO", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "64@200 OO|64@200 OO",
      "15@303 OO|0@0 --"}},
    {"32,751 bytes",
     [](Field, const std::string&) { return std::string(32751, 'x'); },
     false,
     {"15@102 OO|15@102 OO", "15@102 OO|15@102 OO", "15@102 OO|15@102 OO", "15@102 OO|15@102 OO",
      "15@102 OO|15@102 OO"}},
    {"NUL",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], {'\0'}); },
     false,
     {"64@423 OO|64@412 OO", "64@302 OO|64@412 OO", "64@312 OO|64@413 OO", "64@200 OO|64@200 OO",
      "0@0 NN|0@0 --"}},
    {"CR inside",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "\r"); },
     false,
     {"76@200 OO|76@200 OO", "76@200 OO|76@200 OO", "76@200 OO|76@200 OO", "76@200 OO|76@200 OO",
      "0@0 NN|0@0 --"}},
    {"LF inside",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "\n"); },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"blanks around",
     [](Field f, const std::string&) { return " " + kBaseline[f] + " "; },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"\"",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "\""); },
     true,
     {"0@0 NN|64@412 OO", "0@0 ON|64@412 OO", "0@0 NO|64@413 OO", "64@201 OO|64@201 OO",
      "0@0 NN|0@0 --"}},
    {"%",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "%"); },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"&",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "&"); },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"|",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "|"); },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {">",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], ">"); },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"^",
     [](Field f, const std::string&) { return with_inside(kBaseline[f], "^"); },
     true,
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"..\\..\\",
     [](Field f, const std::string&) { return climbed(f, "..\\..\\", "\\"); },
     true,
     {"0@0 NN|0@0 --", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"../..",
     [](Field f, const std::string&) { return climbed(f, "../../", "/"); },
     true,
     {"0@0 NN|0@0 --", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"absolute",
     [](Field f, const std::string& root) {
       return is_path(f) ? climbed(f, root + "/", "/") : root + "/" + kBaseline[f];
     },
     true,
     {"0@0 NN|0@0 --", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"300 characters",
     [](Field f, const std::string&) {
       return is_screen_name(f) ? std::string(296, 'x') + ".BBS" : std::string(300, 'x');
     },
     false,
     {"64@423 OO|0@0 OO", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "64@200 OO|64@200 OO",
      "0@0 NN|0@0 --"}},
    {"a directory",
     [](Field, const std::string&) { return std::string("ARCHIVE"); },
     true,
     // An empty directory under a screen's name is removed, as under a work
     // file's, and the screen (not a .BBS name) is written but not published.
     {"0@0 NN|0@0 --", "0@0 ON|0@0 O-", "0@0 NO|0@0 -O", "0@0 NN|0@0 --", "0@0 NN|0@0 --"}},
    {"temp.dat",
     [](Field, const std::string&) { return std::string("temp.dat"); },
     false,
     {"76@423 OO|0@0 OO", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "76@200 OO|76@200 OO",
      "0@0 NN|0@0 --"}},
    {"temp2.dat",
     [](Field, const std::string&) { return std::string("TEMP2.DAT"); },
     false,
     {"76@423 OO|0@0 OO", "64@302 OO|0@0 O-", "64@312 OO|0@0 -O", "76@200 OO|76@200 OO",
      "0@0 NN|0@0 --"}},
};

// Everything under a directory but the board's own directories: kind, size
// and contents by path.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const Board& board) {
  Snapshot taken;
  const std::string root = board.root.path;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string path = it->path().string();
    if (path == board.staging() || path == board.display) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = it->symlink_status();
    std::string& entry = taken[path.substr(root.size())];
    if (fs::is_directory(status)) {
      entry = "directory";
    } else if (fs::is_regular_file(status)) {
      entry = "file " + read_bytes(path);
    } else {
      entry = "other";
    }
  }
  return taken;
}

// What a screen in display_dir is after the run: O old, N new, - gone.
char screen_state(const std::string& path, const std::string& old) {
  if (!file_exists(path)) return '-';
  return read_bytes(path) == old ? 'O' : 'N';
}

// The result of a run: its exit status, the location of its report (0 for
// none) and what display_dir then holds (bulletin, logon screen: O, N or -).
struct Outcome {
  int exit_code;
  int location;
  std::string display;
  std::string text() const {
    return std::to_string(exit_code) + "@" + std::to_string(location) + " " + display;
  }
};

void configure(const Board& board, Field field, const std::string& value, bool empty_area) {
  std::vector<std::string> values = kBaseline;
  values[field] = value;
  std::string config;
  for (const std::string& v : values) config += v + "\r\n";
  write_bytes(board.root / "bbs/board.cfg", config);
  if (!empty_area) write_bytes(board.files + "/ARC.ZIP", "");
}

Outcome run_board(const Board& board) {
  const ChildResult result = run_child({test::kFilescreens, "../board.cfg"},
                                       {board.staging(), {{"COMSPEC", test::kInterpreter}}, ""});
  const std::string marker = "at pgm-ctr: ";
  const std::size_t at = result.err.rfind(marker);
  return {result.exit_code,
          at == std::string::npos ? 0 : std::stoi(result.err.substr(at + marker.size())),
          std::string{screen_state(board.display + "/NEWFILES.BBS", kOldBulletin),
                      screen_state(board.display + "/LOGON.BBS", kOldLogon)}};
}

struct HostileValues : testing::TestWithParam<Field> {};

TEST_P(HostileValues, EveryFormEndsAsDocumentedAndTouchesNothingElse) {
  const Field field = GetParam();
  const std::vector<std::string> host_root = list_names("/");
  for (const Form& form : kForms) {
    for (const bool empty_area : {false, true}) {
      Board board;
      const std::string value = form.make(field, board.root.path);
      if (is_path(field) && form.names_a_directory) board.use_named_directory(field, value);
      configure(board, field, value, empty_area);
      const Snapshot before = snapshot(board);
      const Outcome outcome = run_board(board);
      const std::string row =
          std::string(kFieldNames[field]) + " " + form.name + (empty_area ? ", empty area" : "");
      const std::string expected = form.expected[std::min<int>(field, kBannerTitle)];
      const std::size_t bar = expected.find('|');
      EXPECT_EQ(outcome.text(), empty_area ? expected.substr(bar + 1) : expected.substr(0, bar))
          << row;
      const Snapshot after = snapshot(board);
      for (const auto& [path, entry] : after) {
        const auto found = before.find(path);
        EXPECT_TRUE(found != before.end() && found->second == entry) << row << ": " << path;
      }
      for (const auto& [path, entry] : before) {
        EXPECT_TRUE(after.count(path) == 1) << row << ": " << path << " is gone";
      }
    }
  }
  EXPECT_EQ(list_names("/"), host_root);
}

INSTANTIATE_TEST_SUITE_P(EachValue, HostileValues,
                         testing::Values(kDisplayDir, kBulletinFile, kLogonFile, kListedDir,
                                         kBannerTitle, kBackColor, kRuleColor, kTitleColor,
                                         kEntryColor),
                         [](const testing::TestParamInfo<Field>& info) {
                           return std::string(kFieldNames[info.param]);
                         });

}  // namespace
}  // namespace filescreens
