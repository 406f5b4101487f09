// Whole runs whose staging directory is a small tmpfs that fills up while one
// writer writes: the report names the step of that writer, whether its bytes
// reach the disk as its buffer fills (a long list) or only when the writer
// empties it (a short one).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::ChildResult;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;

std::size_t page_bytes() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// tmpfs counts its space in pages.
std::size_t pages(std::size_t bytes) {
  return (bytes + page_bytes() - 1) / page_bytes();
}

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
  }
  ChildResult run_in(const std::string& staging) const {
    return run_child({test::kFilescreens, dir / "board.cfg"},
                     {staging, {{"COMSPEC", test::kInterpreter}}, ""});
  }
  std::string published() const {
    return read_bytes(dir / "display/NEWFILES.BBS") + read_bytes(dir / "display/LOGON.BBS");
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

TEST(FullDisk, EachWriterReportsItsOwnStepWhateverTheLengthOfTheList) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  struct Case {
    const char* what;
    std::size_t (*room)(const Sizes& pages);  // all that fits on the disk
    const char* report;
  };
  const Case cases[] = {
      // temp.dat and half of temp2.dat.
      {"temp2.dat", [](const Sizes& p) { return p.list + p.list / 2; },
       "\nError 61 at pgm-ctr: 204\n"},
      // temp2.dat and half the bulletin, but never less than temp.dat and
      // temp2.dat side by side.
      {"bulletin", [](const Sizes& p) { return p.list + std::max(p.list, p.bulletin / 2); },
       "\nError 61 at pgm-ctr: 303\n"},
      // temp2.dat, the bulletin and half the logon screen.
      {"logon screen", [](const Sizes& p) { return p.list + p.bulletin + p.logon / 2; },
       "\nError 61 at pgm-ctr: 313\n"},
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
    const std::string published = board.published();

    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(count) + " names");
      const TempDir staging;
      const test::SmallDisk disk(staging.path, c.room(sizes) * page_bytes());
      if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.failure;
      const ChildResult result = board.run_in(staging.path);
      EXPECT_EQ(result.exit_code, 61) << result.err;
      ASSERT_GE(result.err.size(), std::strlen(c.report)) << result.err;
      EXPECT_EQ(result.err.substr(result.err.size() - std::strlen(c.report)), c.report);
      EXPECT_EQ(board.published(), published) << "the screens of the good run stay";
    }
  }
}

}  // namespace
}  // namespace filescreens
