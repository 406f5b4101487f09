// The Windows seam's own rules: read-only from the READONLY attribute (which
// wine running as root does not enforce itself), names without case, the
// values that cmd.exe cannot take literally and names as it reads them, the
// environment's names; reads at an offset, copies, and cmd.exe started with
// its command and its switches.
#include <windows.h>

#include <filesystem>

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
    EXPECT_EQ(dos::open_file("ro.dat", access).value, os::kNoHandle);
  }
  EXPECT_EQ(run_error_of([] { os::check_may_change("ro.dat"); }), 75);
  EXPECT_EQ(run_error_of([] { os::delete_file("ro.dat"); }), 75);
  EXPECT_EQ(run_error_of([] { delete_matching("RO.DAT"); }), 75);
  EXPECT_TRUE(dos::delete_file("ro.dat").failed());
  EXPECT_EQ(test::read_bytes(staging / "ro.dat"), "kept");
  // Reading is allowed, and the quiet delete of a run's own file still works.
  os::close_handle(os::open_file("ro.dat", os::Access::kRead));
  os::delete_file_quietly("ro.dat");
  EXPECT_FALSE(test::file_exists(staging / "ro.dat"));
}

TEST(OsWindows, OnlyReadOnlyFilesAndDirectoriesMayNotBeChanged) {
  const test::StagingDir staging;
  test::make_directory(staging / "dir");
  test::write_bytes(staging / "plain.dat", "x");
  EXPECT_EQ(run_error_of([] { os::check_may_change("dir"); }), 75);
  EXPECT_EQ(run_error_of([] { os::check_may_change("plain.dat"); }), 0);
  EXPECT_EQ(run_error_of([] { os::check_may_change("missing.dat"); }), 0);
}

// An overlapped read of a synchronous handle moves its position: the seam
// must put it back, or the listing read after its check would be empty.
TEST(OsWindows, AReadAtAnOffsetLeavesThePositionAndACopyTakesTheRest) {
  const test::StagingDir staging;
  test::write_bytes(staging / "in.dat", "first\r\nsecond\r\n");
  const os::Handle in = os::open_file("in.dat", os::Access::kRead);
  char head[6] = {};
  ASSERT_EQ(os::read_file(in, head, sizeof head), sizeof head);
  char tail[2] = {};
  EXPECT_EQ(os::read_file_at(in, 13, tail, sizeof tail), sizeof tail);
  EXPECT_EQ(std::string(tail, sizeof tail), "\r\n");
  EXPECT_EQ(os::read_file_at(in, 100, tail, sizeof tail), 0u);
  const os::Handle out = os::open_file("out.dat", os::Access::kEmptied);
  os::copy_data(in, out);
  os::close_handle(out);
  EXPECT_EQ(test::read_bytes(staging / "out.dat"), "\nsecond\r\n");
  const os::Handle again = os::open_file("again.dat", os::Access::kEmptied);
  EXPECT_FALSE(platform::copy_data(in, again).failed());  // at the end: nothing more
  os::close_handle(again);
  os::close_handle(in);
  EXPECT_EQ(test::read_bytes(staging / "again.dat"), "");
}

// cmd.exe reads "/C" and the command from the rest of its line; its exit
// status comes back. A program that an interrupt ended makes a break
// request; one that crashed or was terminated by force (an NTSTATUS error)
// counts as killed.
TEST(OsWindows, TheInterpreterRunsTheCommandAndSaysHowItEnded) {
  const os::InterpreterEnd exited = os::run_interpreter(test::kComspec, "exit 7");
  EXPECT_EQ(exited.ending, os::Ending::kExited);
  EXPECT_EQ(exited.status, 7);
  EXPECT_EQ(os::run_interpreter(test::kComspec, "if exist \"no such\" (exit 3) else exit 0").status,
            0);
  struct Case {
    const char* status;
    os::Ending ending;
    bool break_request;
  };
  const Case cases[] = {
      {"C000013A", os::Ending::kInterrupted, true},
      {"C0000005", os::Ending::kKilled, false},
      {"FFFFFFFF", os::Ending::kKilled, false},
      {"BFFFFFFF", os::Ending::kExited, false},
  };
  for (const Case& c : cases) {
    const test::ScopedEnv status("FILESCREENS_EXIT_STATUS", c.status);
    os::clear_break_request();
    EXPECT_EQ(os::run_interpreter(test::kExitStatusProgram, "ignored").ending, c.ending)
        << c.status;
    EXPECT_EQ(os::break_requested(), c.break_request) << c.status;
  }
  os::clear_break_request();
}

TEST(OsWindows, HiddenAndSystemComeFromTheAttributes) {
  const test::StagingDir staging;
  for (const char* name : {"plain.txt", "hidden.txt", "system.txt"}) {
    test::write_bytes(staging / name, "x");
  }
  ::SetFileAttributesA("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesA("system.txt", FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(first_match("*.txt", kNormalFiles), "plain.txt");
  for (const os::DirEntry& entry : os::list_directory("", os::OnFailure::kRaise)) {
    EXPECT_EQ(entry.hidden, entry.name == "hidden.txt") << entry.name;
    EXPECT_EQ(entry.system, entry.name == "system.txt") << entry.name;
  }
}

// cmd.exe reads a "/" as the start of a switch: each becomes "\" as the seam
// writes it for its own calls. A "%" is expanded inside quotes too, and the
// prefixes of Win32's namespaces are no path to it: those are refused.
TEST(OsWindows, NamesAreWrittenAsCmdReadsThemOrRefused) {
  const std::pair<std::string, std::string> written[] = {
      {"C:/board/files", "C:\\board\\files"},
      {"/srv/bbs", "\\srv\\bbs"},
      {"/*", "\\*"},
      {"files/new files", "\"files\\new files\""},
      {"a b!", "\"a b!\""},
      {"\\\\server\\share", "\\\\server\\share"},
  };
  for (const auto& [value, literal] : written) EXPECT_EQ(literal_name(value), literal) << value;
  const std::pair<std::string, Unquotable> refused[] = {
      {"%PATH%", Unquotable::kExpanded},
      {"100%", Unquotable::kExpanded},
      {"\\\\?\\C:\\board\\files", Unquotable::kPrefix},
      {"\\\\.\\C:\\board\\files", Unquotable::kPrefix},
      {"//?/C:/board/files", Unquotable::kPrefix},
  };
  for (const auto& [value, why] : refused) {
    EXPECT_EQ(why_unquotable(value), why) << value;
    EXPECT_EQ(run_error_of([&] { literal_name(value); }), 64) << value;
  }
}

// An interpreter whose path ends in cmd.exe, in any case, is started with /D
// (no AutoRun command) and /V:OFF (no !NAME! expanded) before its /C; any
// other gets "/C" and the command alone. The stand-in records its tail.
TEST(OsWindows, CmdExeIsStartedWithoutAutoRunAndDelayedExpansion) {
  const test::TempDir dir;
  const test::ScopedEnv record("FILESCREENS_FAKE_RECORD", dir / "tail");
  const std::pair<std::string, std::string> cases[] = {
      {"cmd.exe", " /D /V:OFF /C DIR \"!OS!\""},
      {"CMD.EXE", " /D /V:OFF /C DIR \"!OS!\""},
      {"Cmd.Exe", " /D /V:OFF /C DIR \"!OS!\""},
      {"filescreens_fake_interpreter.exe", " /C DIR \"!OS!\""},
  };
  for (const auto& [name, tail] : cases) {
    const test::TempDir place;
    std::filesystem::copy_file(test::kFakeInterpreter, place / name);
    os::run_interpreter(place / name, "DIR \"!OS!\"");
    EXPECT_EQ(test::read_bytes(dir / "tail"), tail) << name;
  }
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
