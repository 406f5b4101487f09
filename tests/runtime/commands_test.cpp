#include "runtime/commands.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::read_bytes;
using test::run_error_of;
using test::ScopedEnv;
using test::TempDir;
using test::write_bytes;

// A recording interpreter: writes its argument count and arguments, one per line.
std::string write_recorder(const TempDir& dir) {
  const std::string script = dir / "recorder.sh";
  write_bytes(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + dir.path + "/args'\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

TEST(RunCommand, PassesSlashCAndTheCommandAsTwoArguments) {
  TempDir dir;
  const ScopedEnv comspec("COMSPEC", write_recorder(dir));
  const std::string long_command = "DIR " + std::string(130, 'x') + " /B /O > temp.dat";
  struct Case {
    std::string command;
    std::string recorded;
  };
  const Case cases[] = {
      {"DIR files /B /O > temp.dat", "2\n/C\nDIR files /B /O > temp.dat\n"},
      {long_command, "2\n/C\n" + long_command + "\n"},  // passed whole, never cut
      {"", "0\n"},
  };
  for (const Case& c : cases) {
    run_command(c.command);
    EXPECT_EQ(read_bytes(dir / "args"), c.recorded) << c.command;
  }
}

TEST(RunCommand, FindsExactlyTheComspecEntry) {
  TempDir dir;
  const std::string recorder = write_recorder(dir);
  {
    const ScopedEnv comspec("COMSPEC", "   " + recorder);  // leading blanks are skipped
    run_command("DIR");
    EXPECT_EQ(read_bytes(dir / "args"), "2\n/C\nDIR\n");
  }
  const ScopedEnv unset("COMSPEC", std::nullopt);
  const ScopedEnv lower("comspec", recorder);
  const ScopedEnv longer("COMSPECX", recorder);
  std::filesystem::remove(dir / "args");
  EXPECT_EQ(run_error_of([] { run_command("DIR"); }), 5);
  EXPECT_FALSE(file_exists(dir / "args"));
}

TEST(RunCommand, StartFailuresMapToErrorNumbers) {
  TempDir dir;
  write_bytes(dir / "not-executable.sh", "#!/bin/sh\n");
  ::chmod((dir / "not-executable.sh").c_str(), 0644);
  write_bytes(dir / "garbage", std::string("\x01\x02\x03 not a program\n"));
  ::chmod((dir / "garbage").c_str(), 0755);
  struct Case {
    std::string comspec;
    int number;
  };
  const Case cases[] = {
      {dir / "missing-interpreter", 53},
      {dir / "missing-dir/cmd", 76},
      {dir / "not-executable.sh", 75},  // no execute bit, also for root
      {dir / "garbage", 51},
  };
  for (const Case& c : cases) {
    const ScopedEnv comspec("COMSPEC", c.comspec);
    EXPECT_EQ(run_error_of([] { run_command("DIR"); }), c.number) << c.comspec;
  }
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
      {"files/new", "files/new"},
      {"/srv/bbs", "\"/srv/bbs\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"x > evil & echo hi > pwned", "\"x > evil & echo hi > pwned\""},
      {"a<b", "\"a<b\""},
      {"a|b", "\"a|b\""},
      {"a&b", "\"a&b\""},
      {"a^b", "\"a^b\""},
      {"(a)", "\"(a)\""},
      {"%PATH%", "\"%PATH%\""},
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

// A directory holding one entry of each kind a pattern can meet.
struct ProbeFixture {
  ProbeFixture() {
    write_bytes(dir / "readme", "");
    write_bytes(dir / "One.DAT", "");
    write_bytes(dir / ".hidden.dat", "");
    std::filesystem::create_directory(dir / "sub.dir");
    ::symlink("nowhere", (dir / "broken.lnk").c_str());  // neither file nor directory
  }
  std::string pattern(const std::string& name) const { return dir.path + "\\" + name; }
  TempDir dir;
};

TEST(FirstMatch, FindsTheAdmittedEntryAndNeverFails) {
  const ProbeFixture f;
  struct Case {
    std::string pattern;
    int attributes;
    std::string found;
  };
  const Case cases[] = {
      {f.pattern("readme"), 0, "readme"},
      {f.pattern("README"), 0, ""},  // a plain name is taken as the host spells it
      {f.pattern("*.dat"), 0, "One.DAT"},
      {f.dir.path + "/o?E.*", 0, "One.DAT"},
      {f.pattern(".hidden.dat"), 0, ""},
      {f.pattern(".hidden.dat"), 2, ".hidden.dat"},
      {f.pattern("sub.dir"), 0, ""},
      {f.pattern("sub.dir"), 16, "sub.dir"},
      {f.pattern("broken.lnk"), 0, ""},
      {f.pattern("broken.lnk"), 4, "broken.lnk"},
      {f.pattern("readme"), 8, ""},  // volume labels only: there are none
      {f.pattern("missing"), 0, ""},
      {f.pattern("nodir\\readme"), 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_match(c.pattern, c.attributes), c.found) << c.pattern << " " << c.attributes;
  }
  EXPECT_NE(first_match(f.dir.path + "\\", 0), "");  // a trailing "\" means every file
}

TEST(DeleteMatching, DeletesEveryNormalMatchAndFailsWhenThereIsNone) {
  ProbeFixture f;
  write_bytes(f.dir / "two.dat", "");
  delete_matching(f.pattern("*.DAT"));
  EXPECT_FALSE(file_exists(f.dir / "One.DAT"));
  EXPECT_FALSE(file_exists(f.dir / "two.dat"));
  EXPECT_TRUE(file_exists(f.dir / ".hidden.dat"));
  EXPECT_TRUE(file_exists(f.dir / "readme"));
  EXPECT_EQ(run_error_of([&] { delete_matching(f.pattern("*.DAT")); }), 53);

  struct Case {
    std::string pattern;
    int number;
  };
  const Case cases[] = {
      {"", 5},
      {f.pattern("README"), 53},
      {f.pattern(".hidden.dat"), 53},
      {f.pattern("sub.dir"), 53},
      {f.pattern("broken.lnk"), 53},
      {f.pattern("nodir\\*.*"), 76},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_error_of([&] { delete_matching(c.pattern); }), c.number) << c.pattern;
  }
  delete_matching(f.pattern("readme"));
  EXPECT_FALSE(file_exists(f.dir / "readme"));
}

TEST(DeleteMatching, RefusesAReadOnlyFileEvenForRoot) {
  TempDir dir;
  write_bytes(dir / "NEWFILES.BBS", "");
  ::chmod((dir / "NEWFILES.BBS").c_str(), 0444);
  EXPECT_EQ(run_error_of([&] { delete_matching(dir.path + "\\NEWFILES.BBS"); }), 75);
  EXPECT_TRUE(file_exists(dir / "NEWFILES.BBS"));
}

}  // namespace
}  // namespace filescreens
