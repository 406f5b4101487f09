// Publishing in a temporary staging directory: which names count as staged
// screens, the stale-screen commands, clearing the staging directory, and the
// end of the run (work files, the copy into the display directory).
#include "publish/publish.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/os.h"
#include "runtime/run_error.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::error_and_location;
using test::list_names;
using test::read_bytes;
using test::run_error_of;
using test::StagingDir;
using test::TempDir;
using test::write_bytes;
using Names = std::vector<std::string>;

// A staged screen is a plain file name that ends in .BBS, in either case, with something before
// the dot. The marker NONE fails for want of the ending, while NONE.BBS is an ordinary screen
// name.
TEST(Publish, StagedScreenNames) {
  const char* staged[] = {"NEWFILES.BBS", "Logon.bbs", "x.bBs",
                          "NONE.BBS",     "A.B.BBS",   "MY FILE.BBS"};
  // These fail for a missing or misplaced ending, an empty stem, a trailing blank, a directory or
  // drive part, or a wildcard.
  const char* not_staged[] = {"NONE",        "none",    "",       "BULLETIN.TXT", "NEWFILES",
                              "NEWFILESBBS", ".BBS",    "X.BBS ", "X.BBS.TXT",    "..\\X.BBS",
                              "sub/X.BBS",   "C:X.BBS", "*.BBS",  "X?.BBS",       "*"};
  for (const char* name : staged) EXPECT_TRUE(is_staged_screen(name)) << name;
  for (const char* name : not_staged) EXPECT_FALSE(is_staged_screen(name)) << name;
}

TEST(Publish, StaleScreenCommands) {
  struct Case {
    std::string display_dir, name, command;
  };
  const Case cases[] = {
      {"C:\\BOARD\\GEN", "NEWFILES.BBS",
       "IF EXIST C:\\BOARD\\GEN\\NEWFILES.BBS DEL C:\\BOARD\\GEN\\NEWFILES.BBS"},
      {"C:\\BOARD\\GEN\\", "NEWFILES.BBS",
       "IF EXIST C:\\BOARD\\GEN\\\\NEWFILES.BBS DEL C:\\BOARD\\GEN\\\\NEWFILES.BBS"},
      {"display", "logon.bbs", "IF EXIST display\\logon.bbs DEL display\\logon.bbs"},
      // The whole path is one word of the interpreter, quoted as one.
      {"srv\\bbs gen", "NEWFILES.BBS",
       "IF EXIST \"srv\\bbs gen\\NEWFILES.BBS\" DEL \"srv\\bbs gen\\NEWFILES.BBS\""},
      {"gen&del", "X.BBS", "IF EXIST \"gen&del\\X.BBS\" DEL \"gen&del\\X.BBS\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stale_screen_command(c.display_dir, c.name), c.command) << c.display_dir;
  }
  // A quote or a NUL cannot stand in a command; an empty display_dir names
  // no directory (joined, it would be the host's root).
  for (const std::string& display_dir :
       {std::string("a\"b"), std::string("a\0b", 3), std::string()}) {
    EXPECT_EQ(run_error_of([&] { stale_screen_command(display_dir, "X.BBS"); }), 64)
        << testing::PrintToString(display_dir);
  }
}

TEST(Publish, ClearStagingRemovesOnlyStagedScreens) {
  const StagingDir staging;
  for (const char* name : {"NEWFILES.BBS", "LOGON.BBS", "OTHER.BBS", "BULLETIN.TXT", "NONE"}) {
    write_bytes(staging / name, "old");
  }
  test::make_directory(staging / "SUB.BBS");
  write_bytes(staging / ".HIDDEN.BBS", "old");
  // The first name is a staged screen and goes; the second has the wrong ending and stays,
  // although the file exists.
  clear_staging("NEWFILES.BBS", "BULLETIN.TXT");
  // Neither argument is a staged name. Were the wildcard expanded, OTHER.BBS would be missing from
  // the list at the end.
  clear_staging("NONE", "*.BBS");
  // Both names pass as staged by their form, yet a directory and a hidden file are left alone.
  clear_staging("SUB.BBS", ".HIDDEN.BBS");
  // A missing bulletin is no error and does not keep the logon screen from being removed.
  clear_staging("MISSING.BBS", "LOGON.BBS");
  EXPECT_EQ(list_names(staging.dir.path),
            (Names{".HIDDEN.BBS", "BULLETIN.TXT", "NONE", "OTHER.BBS", "SUB.BBS"}));
}

TEST(Publish, ReadOnlyStagedScreenStopsClearStaging) {
  const StagingDir staging;
  write_bytes(staging / "LOGON.BBS", "old");
  test::make_read_only(staging / "LOGON.BBS");
  // The bulletin is missing and passes quietly, so the error carries the location of the logon
  // step.
  EXPECT_EQ(error_and_location([] { clear_staging("NEWFILES.BBS", "LOGON.BBS"); }),
            std::make_pair(75, static_cast<int>(Location::kClearStagingLogon)));
  EXPECT_EQ(list_names(staging.dir.path), Names{"LOGON.BBS"});
}

TEST(Publish, RemovingTheWorkFilesLeavesEverythingElse) {
  const StagingDir staging;
  // A.DAT is there to show that the work files are removed by their exact names and not by their
  // extension.
  for (const char* name : {"temp.dat", "temp2.dat", "A.DAT", "NEWFILES.BBS"}) {
    write_bytes(staging / name, "x");
  }
  remove_work_files();
  EXPECT_EQ(list_names(staging.dir.path), (Names{"A.DAT", "NEWFILES.BBS"}));
  remove_work_files();  // missing work files are no error
}

TEST(Publish, PublishingCopiesTheStagedScreensOverTheOldOnes) {
  const StagingDir staging;
  test::make_directory(staging / "display");
  // The old text is longer than the new one, so an overwrite in place without truncation would
  // leave a visible tail.
  write_bytes(staging / "display/NEWFILES.BBS", "old bulletin, longer than the new one");
  write_bytes(staging / "display/OTHER.BBS", "other");
  write_bytes(staging / "NEWFILES.BBS", "new bulletin");
  write_bytes(staging / "Logon.bbs", "new logon");
  write_bytes(staging / "BULLETIN.TXT", "not staged");
  write_bytes(staging / "temp2.dat", "A\r\n");
  remove_work_files();
  publish_screens("display", "NEWFILES.BBS", "Logon.bbs");
  // Neither argument is a staged screen, so this second call adds nothing, although BULLETIN.TXT
  // is present in the staging directory.
  publish_screens("display", "BULLETIN.TXT", "NONE");
  EXPECT_EQ(list_names(staging / "display"), (Names{"Logon.bbs", "NEWFILES.BBS", "OTHER.BBS"}));
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "new bulletin");
  EXPECT_EQ(read_bytes(staging / "display/Logon.bbs"), "new logon");
  // Publishing copies and does not move: the staged screens are still here afterwards, and just
  // the work file is gone.
  EXPECT_EQ(list_names(staging.dir.path),
            (Names{"BULLETIN.TXT", "Logon.bbs", "NEWFILES.BBS", "display"}));
}

// With the same name for both screens the display directory ends up with one whole file and no
// temporary beside it.
TEST(Publish, OneNameForBothScreensIsCopiedOnce) {
  const StagingDir staging;
  test::make_directory(staging / "display");
  write_bytes(staging / "SAME.BBS", "logon screen");
  publish_screens("display", "SAME.BBS", "SAME.BBS");
  EXPECT_EQ(list_names(staging / "display"), Names{"SAME.BBS"});
  EXPECT_EQ(read_bytes(staging / "display/SAME.BBS"), "logon screen");
}

// A copy that cannot be made is a run error of its own step; the display
// directory keeps its old screen whole and holds no temporary file.
TEST(Publish, FailedCopyLeavesTheDisplayDirectoryAsItWas) {
  struct Case {
    const char* what;
    // Sets up the display directory for the case; doing nothing leaves it missing.
    std::function<void(const StagingDir&)> prepare;
    int number;
    Location location;
    // The names expected in the display directory after the failure; empty means that the
    // directory itself must not exist.
    Names display;
  };
  const Case cases[] = {
      {"missing display directory", [](const StagingDir&) {}, 76, Location::kPublishBulletin, {}},
      {"read-only old bulletin",
       [](const StagingDir& s) {
         test::make_directory(s / "display");
         write_bytes(s / "display/NEWFILES.BBS", "old");
         test::make_read_only(s / "display/NEWFILES.BBS");
       },
       75, Location::kPublishBulletin, Names{"NEWFILES.BBS"}},
      {"a directory in the logon screen's place",
       [](const StagingDir& s) {
         test::make_directory(s / "display");
         // A directory cannot be replaced by a file, so the logon step fails. The list expected
         // here has no NEWFILES.BBS: the new bulletin must not appear, although nothing stood in
         // its own way.
         test::make_directory(s / "display/LOGON.BBS");
       },
       75, Location::kPublishLogon, Names{"LOGON.BBS"}},
      {"read-only old logon screen",
       [](const StagingDir& s) {
         test::make_directory(s / "display");
         write_bytes(s / "display/NEWFILES.BBS", "old");
         write_bytes(s / "display/LOGON.BBS", "old");
         // The bulletin could be replaced here, but the read-only logon screen must hold back
         // both, so the old bulletin is still expected below.
         test::make_read_only(s / "display/LOGON.BBS");
       },
       75, Location::kPublishLogon, Names{"LOGON.BBS", "NEWFILES.BBS"}},
  };
  for (const Case& c : cases) {
    const StagingDir staging;
    write_bytes(staging / "NEWFILES.BBS", "new bulletin");
    write_bytes(staging / "LOGON.BBS", "new logon");
    c.prepare(staging);
    EXPECT_EQ(error_and_location([] { publish_screens("display", "NEWFILES.BBS", "LOGON.BBS"); }),
              std::make_pair(c.number, static_cast<int>(c.location)))
        << c.what;
    if (c.display.empty()) {
      // Publishing must not create a missing display directory.
      EXPECT_FALSE(test::file_exists(staging / "display")) << c.what;
    } else {
      EXPECT_EQ(list_names(staging / "display"), c.display) << c.what;
    }
    // Not every case has an old bulletin; where one exists it must still read "old", also when the
    // error belongs to the logon step.
    if (test::file_exists(staging / "display/NEWFILES.BBS")) {
      EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "old") << c.what;
    }
  }
}

// Sets a file's last change to the given number of seconds ago.
void make_older(const std::string& path, int seconds) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// Temporary files and kept old screens of killed runs: one under this
// process's own id (as an earlier run of the same id in another container
// would leave it) never blocks the copy; those of a published screen older
// than 10 minutes go, younger ones and those of other names stay. A kept old
// screen is another name of a screen that may be days old: its age is the
// time in its name.
TEST(Publish, LeftoverTemporariesNeverBlockAndOldOnesGo) {
  const StagingDir staging;
  test::make_directory(staging / "display");
  const std::string own = ".NEWFILES.BBS." + std::to_string(os::process_id()) + ".tmp";
  const auto kept = [](const std::string& screen, int seconds_ago) {
    return "." + screen + "." + std::to_string(os::read_clock().seconds - seconds_ago) +
           ".22.9f3a0c.kept";
  };
  struct Leftover {
    std::string name;
    int age;  // seconds
    bool stays;
  };
  const Leftover leftovers[] = {
      {own, 0, true},
      {".NEWFILES.BBS.17.tmp", 11 * 60, false},
      {".NEWFILES.BBS.18.9f3a0c.tmp", 9 * 60, true},
      {".LOGON.BBS.19.77e1.tmp", 3600, false},
      {".OTHER.BBS.20.tmp", 3600, true},
      {"NEWFILES.BBS.21.tmp", 3600, true},
      {kept("NEWFILES.BBS", 11 * 60), 0, false},
      {kept("NEWFILES.BBS", 60), 3600, true},
      {kept("LOGON.BBS", -3600), 3600, false},  // kept before the clock was set back
      {kept("OTHER.BBS", 11 * 60), 3600, true},
      {".NEWFILES.BBS.12x.23.9f.kept", 3600, true},
      {".NEWFILES.BBS.1.23.kept", 3600, true},
  };
  for (const Leftover& l : leftovers) {
    write_bytes(staging / "display/" + l.name, "partial");
    make_older(staging / "display/" + l.name, l.age);
  }
  write_bytes(staging / "NEWFILES.BBS", "new bulletin");
  write_bytes(staging / "LOGON.BBS", "new logon");
  publish_screens("display", "NEWFILES.BBS", "LOGON.BBS");
  EXPECT_EQ(read_bytes(staging / "display/NEWFILES.BBS"), "new bulletin");
  EXPECT_EQ(read_bytes(staging / "display/LOGON.BBS"), "new logon");
  Names expected{"LOGON.BBS", "NEWFILES.BBS"};
  for (const Leftover& l : leftovers) {
    if (l.stays) expected.push_back(l.name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list_names(staging / "display"), expected);
}

}  // namespace
}  // namespace filescreens
