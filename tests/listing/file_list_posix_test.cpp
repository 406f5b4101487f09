// The listing where POSIX hosts differ from Windows: names that Windows
// refuses (a drive letter taken as a plain name, one holding "\"" or
// command characters), a name starting with "/", hidden names that start
// with a dot, and filescreens-cmd, the interpreter of POSIX hosts.
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "listing/file_list.h"
#include "listing/file_list_fixture.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::FileList;
using test::list_names;
using test::read_bytes;
using test::run_error_of;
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
  use_fake_interpreter("", 1);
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

}  // namespace
}  // namespace filescreens
