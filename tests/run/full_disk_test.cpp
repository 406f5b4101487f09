// Whole runs on a small tmpfs that fills up while one writer writes: the
// interpreter's listing (temp.dat), temp2.dat and each screen in the staging
// directory, each copy in the display directory. The report names the step
// of that writer, whether its bytes reach the disk as its buffer fills (a
// long list) or only when the writer empties it (a short one); the display
// directory keeps its old screens byte for byte with no temporary file
// beside them; and once the disk has room the next run publishes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::list_names;
using test::page_bytes;
using test::pages;
using test::read_bytes;
using test::run_child;
using test::SmallDisk;
using test::TempDir;
using test::unstamped;
using test::write_bytes;
using Names = std::vector<std::string>;

const std::string kOldBulletin = "old bulletin\r\n";
const std::string kOldLogon = "old logon\r\n";
constexpr std::size_t kRoomy = 4096;  // pages: room enough for any run here

// A board of `count` names whose configuration, file area and display
// directory lie outside the staging directory of the run.
struct Board {
  explicit Board(std::size_t count) {
    write_bytes(dir / "board.cfg", dir.path + "/display\r\nNEWFILES.BBS\r\nLOGON.BBS\r\n" +
                                       dir.path + "/files\r\nNEW FILES\r\n1\r\nB\r\nE\r\nF\r\n");
    ::mkdir((dir / "files").c_str(), 0755);
    ::mkdir((dir / "display").c_str(), 0755);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(10000 + i) + ".ZIP";
      write_bytes(dir / ("files/" + name), "");
      list_bytes += name.size() + 2;  // the same line in temp.dat and in temp2.dat
    }
    // An interpreter whose exit status says nothing of its output: always 0.
    write_bytes(dir / "mute.sh", "#!/bin/sh\n'" + test::kInterpreter + "' \"$@\"\nexit 0\n");
    ::chmod((dir / "mute.sh").c_str(), 0755);
  }
  ChildResult run_in(const std::string& staging, bool mute = false) const {
    const std::string comspec = mute ? dir / "mute.sh" : test::kInterpreter;
    return run_child({test::kFilescreens, dir / "board.cfg"},
                     {staging, {{"COMSPEC", comspec}}, ""});
  }
  void put_old_screens() const {
    write_bytes(dir / "display/NEWFILES.BBS", kOldBulletin);
    write_bytes(dir / "display/LOGON.BBS", kOldLogon);
  }
  bool display_is_old() const {
    return list_names(dir / "display") == Names{"LOGON.BBS", "NEWFILES.BBS"} &&
           read_bytes(dir / "display/NEWFILES.BBS") == kOldBulletin &&
           read_bytes(dir / "display/LOGON.BBS") == kOldLogon;
  }
  std::vector<std::string> published() const {
    std::vector<std::string> lines = unstamped(read_bytes(dir / "display/NEWFILES.BBS"));
    const std::vector<std::string> logon = unstamped(read_bytes(dir / "display/LOGON.BBS"));
    lines.insert(lines.end(), logon.begin(), logon.end());
    return lines;
  }
  TempDir dir;
  std::size_t list_bytes = 0;
};

// Pages of the list (temp.dat and temp2.dat alike) and of the two screens.
struct Sizes {
  std::size_t list;
  std::size_t bulletin;
  std::size_t logon;
};

// The listing's cut falls where the disk ends; a cut on a line end could only
// be told by the status, so the room is kept off a multiple of the line length.
std::size_t off_line_end(std::size_t room, std::size_t line_length) {
  return room > 0 && room * page_bytes() % line_length == 0 ? room + 1 : room;
}

TEST(FullDisk, EachWriterReportsItsOwnStepAndTheNextRunWithRoomPublishes) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  enum class Disk { kStaging, kDisplay };
  struct Case {
    const char* what;
    Disk disk;
    std::size_t (*room)(const Sizes& pages);  // all that fits on that disk
    bool mute;                                // the interpreter's status says nothing
    const char* report;
    // The line in words after the report, for the board in dir.
    std::string (*words)(const std::string& dir);
  };
  const Case cases[] = {
      // Half of temp.dat: our interpreter says so by its status.
      {"temp.dat", Disk::kStaging, [](const Sizes& p) { return p.list / 2; }, false,
       "\nError 61 at pgm-ctr: 201\n",
       [](const std::string& d) {
         return "the command interpreter could not write the whole listing of \"" + d +
                "/files\" (line 4 of " + d + "/board.cfg) into \"temp.dat\": the staging " +
                "directory's disk is full";
       }},
      // The same told by the listing alone: it ends inside a line, or, with
      // no room at all, holds nothing while the directory holds names.
      {"temp.dat, status mute", Disk::kStaging,
       [](const Sizes& p) { return off_line_end(p.list / 2, 12); }, true,
       "\nError 61 at pgm-ctr: 201\n",
       [](const std::string& d) {
         return "the command interpreter could not write the whole listing of \"" + d +
                "/files\" (line 4 of " + d + "/board.cfg) into \"temp.dat\": the staging " +
                "directory's disk is full";
       }},
      {"temp.dat, no room at all, status mute", Disk::kStaging, [](const Sizes&) { return 0ul; },
       true, "\nError 61 at pgm-ctr: 201\n",
       [](const std::string& d) {
         return "the command interpreter could not write the whole listing of \"" + d +
                "/files\" (line 4 of " + d + "/board.cfg) into \"temp.dat\": the staging " +
                "directory's disk is full";
       }},
      // temp.dat and half of temp2.dat.
      {"temp2.dat", Disk::kStaging, [](const Sizes& p) { return p.list + p.list / 2; }, false,
       "\nError 61 at pgm-ctr: 204\n",
       [](const std::string&) {
         return std::string("the filtered list \"temp2.dat\" cannot be written: the staging ") +
                "directory's disk is full";
       }},
      // temp2.dat and half the bulletin, but never less than temp.dat and
      // temp2.dat side by side.
      {"bulletin", Disk::kStaging,
       [](const Sizes& p) { return p.list + std::max(p.list, p.bulletin / 2); }, false,
       "\nError 61 at pgm-ctr: 303\n",
       [](const std::string& d) {
         return "the bulletin \"NEWFILES.BBS\" (line 2 of " + d +
                "/board.cfg) cannot be written: the staging directory's disk is full";
       }},
      // temp2.dat, the bulletin and half the logon screen.
      {"logon screen", Disk::kStaging,
       [](const Sizes& p) { return p.list + p.bulletin + p.logon / 2; }, false,
       "\nError 61 at pgm-ctr: 313\n",
       [](const std::string& d) {
         return "the logon screen \"LOGON.BBS\" (line 3 of " + d +
                "/board.cfg) cannot be written: the staging directory's disk is full";
       }},
      // The two old screens (a page each) and half the bulletin's copy.
      {"bulletin copy", Disk::kDisplay, [](const Sizes& p) { return 2 + p.bulletin / 2; }, false,
       "\nError 61 at pgm-ctr: 423\n",
       [](const std::string& d) {
         return "the bulletin cannot be copied into the display directory \"" + d +
                "/display\" (line 1 of " + d + "/board.cfg): its disk is full";
       }},
      // The old screens, the bulletin's copy and half the logon screen's.
      {"logon screen copy", Disk::kDisplay,
       [](const Sizes& p) { return 2 + p.bulletin + p.logon / 2; }, false,
       "\nError 61 at pgm-ctr: 424\n",
       [](const std::string& d) {
         return "the logon screen cannot be copied into the display directory \"" + d +
                "/display\" (line 1 of " + d + "/board.cfg): its disk is full";
       }},
  };
  // 100 names stay in the write buffer until the writer empties it; 4,000
  // names fill it many times over, in temp2.dat and in each screen.
  for (const std::size_t count : {100u, 4000u}) {
    const Board board(count);
    // A run with room enough gives the sizes of the two screens.
    TempDir roomy;
    const ChildResult good = board.run_in(roomy.path);
    ASSERT_EQ(good.exit_code, 0) << good.err;
    const Sizes sizes = {pages(board.list_bytes), pages(read_bytes(roomy / "NEWFILES.BBS").size()),
                         pages(read_bytes(roomy / "LOGON.BBS").size())};
    ASSERT_GT(sizes.bulletin, sizes.list) << "the screens must need more room than the list";
    const std::vector<std::string> published = board.published();

    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(count) + " names");
      const std::size_t room = c.room(sizes);
      const TempDir staging_place;
      const std::string staging = c.disk == Disk::kStaging ? staging_place / "disk" : roomy.path;
      // A disk of no room at all is one page taken by a file.
      const SmallDisk disk(c.disk == Disk::kStaging ? staging : board.dir / "display",
                           (room == 0 ? 1 : room) * page_bytes());
      if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.failure;
      if (room == 0) write_bytes(disk.dir + "/filler", std::string(page_bytes(), 'f'));
      board.put_old_screens();

      const ChildResult result = board.run_in(staging, c.mute);
      EXPECT_EQ(result.exit_code, 61) << result.err;
      const std::string ending = c.report + ("filescreens: " + c.words(board.dir.path) + "\n");
      ASSERT_GE(result.err.size(), ending.size()) << result.err;
      EXPECT_EQ(result.err.substr(result.err.size() - ending.size()), ending);
      EXPECT_TRUE(board.display_is_old()) << "old screens and nothing else";

      ASSERT_TRUE(disk.resize(kRoomy * page_bytes()));
      const ChildResult next = board.run_in(staging, c.mute);
      EXPECT_EQ(next.exit_code, 0) << next.err;
      EXPECT_EQ(board.published(), published);
      EXPECT_EQ(list_names(board.dir / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
      const Names left = list_names(staging);
      EXPECT_TRUE(left == (Names{"LOGON.BBS", "NEWFILES.BBS"}) ||
                  left == (Names{"LOGON.BBS", "NEWFILES.BBS", "filler"}))
          << "work files left: " << testing::PrintToString(left);
    }
  }
}

}  // namespace
}  // namespace filescreens
