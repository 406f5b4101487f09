// The listing where POSIX hosts differ from Windows: names that Windows
// refuses (a drive letter taken as a plain name, one holding "\"" or
// command characters), a name starting with "/", hidden names that start
// with a dot, and filescreens-cmd, the interpreter of POSIX hosts.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "listing/file_list.h"
#include "listing/file_list_fixture.h"
#include "runtime/commands.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::FileList;
using test::list_names;
using test::read_bytes;
using test::run_error_of;
using test::ScopedEnv;
using test::write_bytes;

TEST_F(FileList, ListingCommandTextsOfPosixNames) {
  struct Case {
    std::string listed_dir;
    std::string command;
  };
  const std::string absolute = dir.dir.path + "/files";
  const Case cases[] = {
      {"C:\\BOARD\\FILES", "DIR C:\\BOARD\\FILES /B /O > temp.dat"},
      {absolute, "DIR \"" + absolute + "\" /B /O > temp.dat"},
      {"x > evil & echo hi > pwned", "DIR \"x > evil & echo hi > pwned\" /B /O > temp.dat"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(os::host_path(c.listed_dir));
    use_fake_interpreter("NAME\r\n");
    build_file_list(c.listed_dir);
    EXPECT_EQ(recorded(), test::fake_interpreter_call(c.command)) << c.listed_dir;
  }
}

TEST_F(FileList, ANameThatCannotBeQuotedRunsNothing) {
  use_fake_interpreter("");
  std::filesystem::create_directory(dir / "a\"b");
  EXPECT_EQ(run_error_of([] { build_file_list("a\"b"); }), 64);
  EXPECT_EQ(current_location(), Location::kListingCommand);
  EXPECT_FALSE(file_exists(work / "args"));
}

// A directory that shows nothing to DIR lists nothing: an empty listing of
// it is an empty list, not a disk full.
TEST_F(FileList, AnEmptyListingOfOnlyAHiddenNameIsNoDiskFull) {
  write_bytes(dir / "files/.hidden", "");
  use_fake_interpreter("", kNothingListed);
  EXPECT_EQ(run_error_of([] { build_file_list("files"); }), 0);
}

TEST_F(FileList, TheRealInterpreterListsADirectoryNamedLikeACommand) {
  const std::string evil = "x > evil & echo hi > pwned";
  std::filesystem::create_directory(dir / evil);
  write_bytes(dir / evil + "/b.zip", "");
  write_bytes(dir / evil + "/A.txt", "");
  write_bytes(dir / evil + "/FILES.LST", "");
  test::set_env("COMSPEC", test::kInterpreter);
  EXPECT_FALSE(build_file_list(evil));
  EXPECT_EQ(read_bytes(dir / "temp2.dat"), "A.TXT\r\nB.ZIP\r\n");
  EXPECT_EQ(list_names(dir.dir.path), (std::vector<std::string>{"files", "temp2.dat", evil}));
}

TEST_F(FileList, TheRealInterpreterOnAnEmptyListedDirListsTheCurrentDirectory) {
  write_bytes(dir / "upload.zip", "");
  test::set_env("COMSPEC", test::kInterpreter);
  EXPECT_FALSE(build_file_list(""));
  // The redirection has created temp.dat before the listing, as on DOS.
  EXPECT_EQ(read_bytes(dir / "temp2.dat"), "FILES\r\nTEMP.DAT\r\nUPLOAD.ZIP\r\n");
}

// filescreens-cmd matches as the probe does and tells its failures in its
// status: its "File Not Found" that the directory keeps belying is made three
// times in all, then believed a full disk, as the empty listing of a command
// that ended well is.
TEST_F(FileList, NothingListedThatTheDirectoryKeepsBelyingIsADiskFull) {
  write_bytes(dir / "files/ARC.ZIP", "");
  use_fake_interpreter("", kNothingListed);
  test::set_env("COMSPEC", test::kUploadAfterListing);
  const ScopedEnv real("FILESCREENS_REAL_COMSPEC", test::kFakeInterpreter);
  const ScopedEnv calls("FILESCREENS_CALLS", work / "calls");
  expect_listing_ends(61, "nothing listed, ARC.ZIP there");
  EXPECT_EQ(read_bytes(work / "calls"), "listed\nlisted\nlisted\n");
}

// The status of filescreens-cmd says whether it finished its listing: done,
// or nothing to list. Any other status, or an end by a signal (the
// out-of-memory killer, a crash, the file-size limit) after whole lines,
// leaves the listing unused: 57, or 61 for one it could not write whole.
TEST_F(FileList, OnlyAListingThatFilescreensCmdFinishedIsUsed) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);  // no core file of the stand-in in the staging directory
  struct Case {
    const char* what;
    int status;
    int signal;  // that ends the stand-in, or 0
    int number;
  };
  const Case cases[] = {
      {"done", kCommandDone, 0, 0}, {"a failure after its message", 1, 0, 57},
      {"another status", 2, 0, 57}, {"not written whole", kOutputNotWritten, 0, 61},
      {"SIGKILL", 0, SIGKILL, 57},  {"SIGTERM", 0, SIGTERM, 57},
      {"SIGSEGV", 0, SIGSEGV, 57},  {"SIGXFSZ", 0, SIGXFSZ, 57},
  };
  const ScopedEnv signal("FILESCREENS_FAKE_SIGNAL");
  const ScopedEnv sanitizer("ASAN_OPTIONS",
                            "handle_segv=0");  // a sanitized stand-in dies all the same
  for (const Case& c : cases) {
    use_fake_interpreter("ARC.ZIP\r\nREADME.TXT\r\n", c.status);
    test::set_env("FILESCREENS_FAKE_SIGNAL",
                  c.signal == 0 ? std::nullopt : std::optional(std::to_string(c.signal)));
    expect_listing_ends(c.number, c.what);
  }
}

// An empty listing of a mount point where fstab expects a disk that is not
// mounted (an unplugged USB disk, an NFS share not there) says nothing of the
// file area: drive not ready, at its own step. A private fstab stands in for
// the host's.
TEST_F(FileList, AnEmptyListingWhereADiskIsNotMountedIsDriveNotReady) {
  if (!test::kLinuxCalls) GTEST_SKIP() << test::kWithoutLinuxCalls << "what is mounted";
  std::filesystem::create_directory(dir / "my files");
  const std::string area = std::filesystem::canonical(dir / "files").string();
  const std::string blank_area = area.substr(0, area.size() - 5) + "my\\040files";
  struct Case {
    const char* what;
    std::string fstab;
    std::string listed_dir;
    std::string raw;
    int number;
  };
  const Case cases[] = {
      {"expected, not mounted", "/dev/sdz1 " + area + " ext4 defaults 0 2\n", "files", "", 71},
      {"a pattern in it", "/dev/sdz1 " + area + " ext4 defaults 0 2\n", "files\\*.ZIP", "", 71},
      {"a blank in its name", "nas:/bbs " + blank_area + " nfs rw 0 0\n", "my files", "", 71},
      {"noauto", "/dev/sdz1 " + area + " vfat noauto,user 0 0\n", "files", "", 0},
      {"commented out", "#/dev/sdz1 " + area + " ext4 defaults 0 2\n", "files", "", 0},
      {"another mount point", "/dev/sdz1 " + area + "x ext4 defaults 0 2\n", "files", "", 0},
      {"names listed", "/dev/sdz1 " + area + " ext4 defaults 0 2\n", "files", "A.ZIP\r\n", 0},
  };
  const ScopedEnv fstab("FILESCREENS_TEST_FSTAB", work / "fstab");
  for (const Case& c : cases) {
    write_bytes(work / "fstab", "# <file system> <mount point> <type> <options>\n" + c.fstab);
    use_fake_interpreter(c.raw, c.raw.empty() ? kNothingListed : kCommandDone);
    EXPECT_EQ(run_error_of([&] { build_file_list(c.listed_dir); }), c.number) << c.what;
    if (c.number != 0) {
      EXPECT_EQ(current_location(), Location::kListingMounted) << c.what;
    }
    close_all_files();
  }
  // With the disk mounted there, the empty listing is an empty area.
  const test::SmallDisk disk(area, 1 << 20);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.failure;
  write_bytes(work / "fstab", "/dev/sdz1 " + area + " ext4 defaults 0 2\n");
  use_fake_interpreter("", kNothingListed);
  EXPECT_TRUE(build_file_list("files"));
}

}  // namespace
}  // namespace filescreens
