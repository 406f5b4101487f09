#include "runtime/commands.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "runtime/os.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::fake_interpreter_call;
using test::file_exists;
using test::read_bytes;
using test::run_error_of;
using test::ScopedEnv;
using test::TempDir;
using test::write_bytes;

// The fake interpreter as COMSPEC, recording each call into dir/args.
struct Recorder {
  explicit Recorder(const TempDir& dir) : record("FILESCREENS_FAKE_RECORD", dir / "args") {}
  const ScopedEnv record;
  const ScopedEnv comspec{"COMSPEC", test::kFakeInterpreter};
};

TEST(RunCommand, PassesSlashCAndTheCommandWhole) {
  TempDir dir;
  const Recorder recorder(dir);
  // 151 characters, more than a DOS command tail can hold.
  const std::string long_command = "DIR " + std::string(130, 'x') + " /B /O > temp.dat";
  // The long one is passed whole, never cut; an empty one gets no "/C".
  for (const std::string& command :
       {std::string("DIR files /B /O > temp.dat"), long_command, std::string()}) {
    run_command(command);
    // The record must equal this one call, so nothing of the previous command may remain in it.
    EXPECT_EQ(read_bytes(dir / "args"), fake_interpreter_call(command)) << command;
  }
}

TEST(RunCommand, FindsExactlyTheComspecEntry) {
  TempDir dir;
  const Recorder recorder(dir);
  {
    // leading blanks are skipped
    const ScopedEnv comspec("COMSPEC", "   " + test::kFakeInterpreter);
    run_command("DIR");
    EXPECT_EQ(read_bytes(dir / "args"), fake_interpreter_call("DIR"));
  }
  // COMSPECX is not COMSPEC: without COMSPEC a POSIX run takes the
  // interpreter installed with the tool; Windows has none, nor does a host
  // that does not tell the tool's own file (error 5).
  const ScopedEnv unset("COMSPEC", std::nullopt);
  const ScopedEnv longer("COMSPECX", test::kFakeInterpreter);
  std::filesystem::remove(dir / "args");
  const int without = os::bundled_interpreter_name().empty() || os::program_file().empty() ? 5 : 0;
  EXPECT_EQ(run_error_of([] { run_command("IF EXIST no-such-name DEL no-such-name"); }), without);
  EXPECT_FALSE(file_exists(dir / "args"));
}

TEST(LiteralName, QuotesWhatTheInterpreterWouldReadAsMoreThanAName) {
  struct Case {
    std::string value;
    std::string literal;
  };
  const Case cases[] = {
      {"files", "files"},
      {"", ""},
      {"C:\\BOARD\\GEN\\", "C:\\BOARD\\GEN\\"},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"x > evil & echo hi > pwned", "\"x > evil & echo hi > pwned\""},
      {"a<b", "\"a<b\""},
      {"a|b", "\"a|b\""},
      {"a&b", "\"a&b\""},
      {"a^b", "\"a^b\""},
      {"(a)", "\"(a)\""},
      {"a!b", "\"a!b\""},
      // Word separators of the DOS interpreters, quoted on every platform.
      {"a,b", "\"a,b\""},
      {"a;b", "\"a;b\""},
      {"a=b", "\"a=b\""},
      {"C:\\BOARD\\NEW,OLD\\", "\"C:\\BOARD\\NEW,OLD\\\""},
      {"new-files_2.v~1", "new-files_2.v~1"},
  };
  for (const Case& c : cases) EXPECT_EQ(literal_name(c.value), c.literal) << c.value;
  // A NUL would end the argument there and cut the command short.
  const std::string unquotable[] = {"a\"b", "\"", "\"/srv\"", std::string("a\0b", 3)};
  for (const std::string& value : unquotable) {
    EXPECT_EQ(run_error_of([&] { literal_name(value); }), 64) << testing::PrintToString(value);
  }
}

// On POSIX hosts removing a file depends on the rights to its directory, not on the file's own
// mode, so the refusal has to come from a check of the file itself.
TEST(DeleteMatching, RefusesAReadOnlyFileEvenForRoot) {
  TempDir dir;
  write_bytes(dir / "NEWFILES.BBS", "");
  test::make_read_only(dir / "NEWFILES.BBS");
  EXPECT_EQ(run_error_of([&] { delete_matching(dir.path + "\\NEWFILES.BBS"); }), 75);
  EXPECT_TRUE(file_exists(dir / "NEWFILES.BBS"));
}

}  // namespace
}  // namespace filescreens
