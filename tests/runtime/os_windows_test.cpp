// The Windows seam's own rules: read-only from the READONLY attribute (which
// wine running as root does not enforce itself), names without case, the
// values that cmd.exe cannot take literally, the environment's names.
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/commands.h"
#include "runtime/os.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::run_error_of;

TEST(OsWindows, TheReadOnlyAttributeRefusesWritingAndDeletingWith75) {
  const test::StagingDir staging;
  test::write_bytes(staging / "ro.dat", "kept");
  ASSERT_TRUE(::SetFileAttributesA("ro.dat", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(os::is_read_only("ro.dat"));
  for (const os::Access access :
       {os::Access::kWrite, os::Access::kEmptied, os::Access::kAppended}) {
    EXPECT_EQ(run_error_of([&] { os::open_file("ro.dat", access); }), 75);
    EXPECT_EQ(os::try_open_file("ro.dat", access), os::kNoHandle);
  }
  EXPECT_EQ(run_error_of([] { os::delete_file("ro.dat"); }), 75);
  EXPECT_EQ(run_error_of([] { delete_matching("RO.DAT"); }), 75);
  EXPECT_FALSE(os::try_delete_file("ro.dat"));
  EXPECT_EQ(test::read_bytes(staging / "ro.dat"), "kept");
  // Reading is allowed, and the quiet delete of a run's own file still works.
  os::close_handle(os::open_file("ro.dat", os::Access::kRead));
  os::delete_file_quietly("ro.dat");
  EXPECT_FALSE(test::file_exists(staging / "ro.dat"));
}

TEST(OsWindows, HiddenAndSystemComeFromTheAttributes) {
  const test::StagingDir staging;
  for (const char* name : {"plain.txt", "hidden.txt", "system.txt"}) {
    test::write_bytes(staging / name, "x");
  }
  ::SetFileAttributesA("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesA("system.txt", FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(first_match("*.txt", 0), "plain.txt");
  for (const os::DirEntry& entry : os::list_directory("", os::OnFailure::kRaise)) {
    EXPECT_EQ(entry.hidden, entry.name == "hidden.txt") << entry.name;
    EXPECT_EQ(entry.system, entry.name == "system.txt") << entry.name;
  }
}

TEST(OsWindows, APercentCannotBeMadeLiteralForCmd) {
  EXPECT_EQ(run_error_of([] { literal_name("%PATH%"); }), 64);
  EXPECT_EQ(run_error_of([] { literal_name("100%"); }), 64);
  EXPECT_EQ(literal_name("a b!"), "\"a b!\"");
}

TEST(OsWindows, EnvironmentNamesComeInUpperCase) {
  ASSERT_TRUE(::SetEnvironmentVariableA("FilescreensMixed", "Value"));
  bool found = false;
  for (const std::string& entry : os::environment())
    found = found || entry == "FILESCREENSMIXED=Value";
  EXPECT_TRUE(found);
  ::SetEnvironmentVariableA("FilescreensMixed", nullptr);
}

}  // namespace
}  // namespace filescreens
