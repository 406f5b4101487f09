// Publishing on a POSIX host when the display disk fills up (a small tmpfs),
// when SIGINT set a break request before publishing starts, and when the old
// logon screen cannot be replaced: refused in a way the system can tell
// beforehand (immutable, append-only, a sticky directory) or not (another file
// system mounted on it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "publish/publish.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "support/run_error_test_util.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::error_and_location;
using test::list_names;
using test::read_bytes;
using test::StagingDir;
using test::write_bytes;
using Names = std::vector<std::string>;

const std::string kOldBulletin = "old bulletin\r\n";
const std::string kOldLogon = "old logon\r\n";

struct Times {
  timespec changed;  // the data's last change
  bool operator==(const Times& other) const {
    return changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

Times times_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return {st.st_mtim};
}

// Sets the last change of a file or a directory an hour back, so that any
// change made afterwards shows.
void make_an_hour_old(const std::string& path) {
  timespec then{};
  ::clock_gettime(CLOCK_REALTIME, &then);
  then.tv_sec -= 3600;
  const timespec times[2] = {then, then};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The bulletin fits on the display disk, the logon screen does not: the new
// bulletin must not go up beside the old logon screen.
TEST(Publish, DiskFullAtTheLogonScreenPublishesNeither) {
  const StagingDir staging;
  const test::SmallDisk disk(staging / "display", 64 * 1024);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.failure;
  write_bytes(staging / "display/NEWFILES.BBS", kOldBulletin);
  write_bytes(staging / "display/LOGON.BBS", kOldLogon);
  write_bytes(staging / "NEWFILES.BBS", std::string(8 * 1024, 'b'));
  write_bytes(staging / "LOGON.BBS", std::string(256 * 1024, 'l'));
  EXPECT_EQ(error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); }),
            std::make_pair(61, static_cast<int>(Location::kPublishLogon)));
  EXPECT_EQ(list_names(staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), kOldBulletin);
  EXPECT_EQ(read_bytes(staging / "display/LOGON.BBS"), kOldLogon);
}

// A break that is pending when publishing starts changes nothing in the
// display directory; the work files are gone as on any end of the run.
TEST(Publish, PendingBreakPublishesNothing) {
  const StagingDir staging;
  test::make_directory(staging / "display");
  write_bytes(staging / "display/NEWFILES.BBS", "old bulletin");
  write_bytes(staging / "NEWFILES.BBS", "new bulletin");
  write_bytes(staging / "temp2.dat", "A\r\n");
  os::install_break_handler();
  std::raise(SIGINT);
  remove_work_files();
  EXPECT_THROW(publish_screens("display", "NEWFILES.BBS", "NONE"), RunBreak);
  EXPECT_FALSE(os::break_requested());
  EXPECT_EQ(list_names(staging / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "old bulletin");
  EXPECT_FALSE(test::file_exists(staging / "temp2.dat"));
}

// Another file system mounted on the old logon screen: the rename onto it
// fails (EBUSY) after the bulletin's rename has succeeded, a refusal that no
// check beforehand sees. The new bulletin is taken back: the old one returns
// as it was (its mode and times too), or, when there was none, the new one
// goes. An old bulletin that the host lets no one else link (root's, with
// fs.protected_hardlinks, for a run as another user) is kept as a copy.
TEST(Publish, ALogonScreenThatCannotBeRenamedTakesTheNewBulletinBack) {
  enum class Old { kOwnBulletin, kNoBulletin, kRootsBulletin };
  struct Case {
    const char* what;
    Old old;
  };
  const Case cases[] = {
      {"old pair", Old::kOwnBulletin},
      {"no old bulletin", Old::kNoBulletin},
      {"root's old bulletin, for a run as another user", Old::kRootsBulletin},
  };
  for (const Case& c : cases) {
    const StagingDir staging;
    test::make_directory(staging / "display");
    write_bytes(staging / "mounted logon", kOldLogon);
    write_bytes(staging / "display/LOGON.BBS", "covered\r\n");
    write_bytes(staging / "NEWFILES.BBS", "new bulletin\r\n");
    write_bytes(staging / "LOGON.BBS", "new logon\r\n");
    if (c.old != Old::kNoBulletin) {
      write_bytes(staging / "display/NEWFILES.BBS", kOldBulletin);
      ::chmod((staging / "display/NEWFILES.BBS").c_str(), 0644);
      make_an_hour_old(staging / "display/NEWFILES.BBS");
    }
    if (c.old == Old::kRootsBulletin) {
      for (const char* mine : {"", "NEWFILES.BBS", "LOGON.BBS", "display"}) {
        ::chown((staging / mine).c_str(), test::kNobody, test::kNobody);
      }
    }
    const Times bulletin_times = times_of(staging / "display/NEWFILES.BBS");
    const test::BindMount mount(staging / "mounted logon", staging / "display/LOGON.BBS");
    if (!mount.mounted) GTEST_SKIP() << "cannot bind-mount a file: " << mount.failure;
    std::pair<int, int> failure;
    {
      const test::ScopedEffectiveUser nobody(c.old == Old::kRootsBulletin ? test::kNobody : 0);
      failure = error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); });
    }
    EXPECT_EQ(failure, std::make_pair(70, static_cast<int>(Location::kPublishLogon))) << c.what;
    EXPECT_EQ(read_bytes(staging / "display/LOGON.BBS"), kOldLogon) << c.what;
    if (c.old == Old::kNoBulletin) {
      EXPECT_EQ(list_names(staging / "display"), Names{"LOGON.BBS"}) << c.what;
      continue;
    }
    EXPECT_EQ(list_names(staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"})) << c.what;
    EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), kOldBulletin) << c.what;
    EXPECT_TRUE(times_of(staging / "display/NEWFILES.BBS") == bulletin_times) << c.what;
    struct stat st {};
    ::stat((staging / "display/NEWFILES.BBS").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << c.what;
  }
}

// An old screen that the system would refuse to rename over is found before
// anything is written in the display directory: it is left untouched, its
// own last change included.
TEST(Publish, AnOldScreenThatWouldRefuseItsRenameStopsBeforeAnyChange) {
  if (!test::kLinuxCalls) GTEST_SKIP() << test::kWithoutLinuxCalls << "Linux's attributes";
  struct Case {
    const char* what;
    const char* marked;  // the entry of display/ given the attribute ("" the directory)
    test::Attribute attribute;
    Location location;
  };
  const Case cases[] = {
      {"immutable old logon screen", "LOGON.BBS", test::Attribute::kImmutable,
       Location::kPublishLogon},
      {"append-only old logon screen", "LOGON.BBS", test::Attribute::kAppendOnly,
       Location::kPublishLogon},
      {"immutable old bulletin", "NEWFILES.BBS", test::Attribute::kImmutable,
       Location::kPublishBulletin},
      {"append-only display directory", "", test::Attribute::kAppendOnly,
       Location::kPublishBulletin},
  };
  for (const Case& c : cases) {
    const StagingDir staging;
    const test::SmallDisk disk(staging / "display", 1 << 20);
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.failure;
    write_bytes(staging / "display/NEWFILES.BBS", kOldBulletin);
    write_bytes(staging / "display/LOGON.BBS", kOldLogon);
    write_bytes(staging / "NEWFILES.BBS", "new bulletin\r\n");
    write_bytes(staging / "LOGON.BBS", "new logon\r\n");
    make_an_hour_old(staging / "display");
    const Times before = times_of(staging / "display");
    const std::string marked =
        std::string(c.marked).empty() ? staging / "display" : staging / "display/" + c.marked;
    const test::ScopedAttribute attribute(marked, c.attribute);
    if (!attribute.set) GTEST_SKIP() << "cannot set the attribute: " << attribute.failure;
    EXPECT_EQ(error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); }),
              std::make_pair(75, static_cast<int>(c.location)))
        << c.what;
    EXPECT_TRUE(times_of(staging / "display") == before) << c.what << ": display/ was changed";
    EXPECT_EQ(list_names(staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"})) << c.what;
    EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), kOldBulletin) << c.what;
    EXPECT_EQ(read_bytes(staging / "display/LOGON.BBS"), kOldLogon) << c.what;
  }
}

// In a sticky display directory (mode 1777) that belongs to root, a run as
// another user may not replace root's old logon screen, but may replace its
// own bulletin: the refusal is found before anything is written there.
TEST(Publish, AStickyDirectoryWithAnotherUsersOldScreenStopsBeforeAnyChange) {
  const StagingDir staging;
  test::make_directory(staging / "display");
  ::chmod((staging / "display").c_str(), 01777);
  write_bytes(staging / "display/NEWFILES.BBS", kOldBulletin);
  write_bytes(staging / "display/LOGON.BBS", kOldLogon);
  write_bytes(staging / "NEWFILES.BBS", "new bulletin\r\n");
  write_bytes(staging / "LOGON.BBS", "new logon\r\n");
  for (const char* mine : {"", "NEWFILES.BBS", "LOGON.BBS", "display/NEWFILES.BBS"}) {
    ::chown((staging / mine).c_str(), test::kNobody, test::kNobody);
  }
  make_an_hour_old(staging / "display");
  const Times before = times_of(staging / "display");
  std::pair<int, int> failure;
  {
    const test::ScopedEffectiveUser nobody(test::kNobody);
    if (!nobody.switched) GTEST_SKIP() << "cannot run as an unprivileged user";
    failure = error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); });
  }
  EXPECT_EQ(failure, std::make_pair(75, static_cast<int>(Location::kPublishLogon)));
  EXPECT_TRUE(times_of(staging / "display") == before) << "display/ was changed";
  EXPECT_EQ(list_names(staging / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), kOldBulletin);
  EXPECT_EQ(read_bytes(staging / "display/LOGON.BBS"), kOldLogon);
}

}  // namespace
}  // namespace filescreens
