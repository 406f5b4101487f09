// The command services where POSIX hosts differ from Windows: the reasons an
// interpreter cannot start (missing, no execute bit, not a program), names
// of the environment and of files taken with their case, "%" quoted like any
// other special character, hidden names that start with a dot, and links.
#include "runtime/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "runtime/os.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::run_error_of;
using test::ScopedEnv;
using test::TempDir;
using test::write_bytes;

// A name in another case is not COMSPEC: the interpreter installed with the
// tool runs instead (here the build tree's, beside the test program), or
// none where the host does not tell the tool's own file (error 5).
TEST(RunCommand, TakesNoComspecSpelledInAnotherCase) {
  TempDir dir;
  const ScopedEnv record("FILESCREENS_FAKE_RECORD", dir / "args");
  const ScopedEnv unset("COMSPEC", std::nullopt);
  const ScopedEnv lower("comspec", test::kFakeInterpreter);
  const int without = os::program_file().empty() ? 5 : 0;
  EXPECT_EQ(run_error_of([] { run_command("IF EXIST no-such-name DEL no-such-name"); }), without);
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

TEST(LiteralName, QuotesAPercentLikeAnyOtherSpecialCharacter) {
  EXPECT_EQ(literal_name("%PATH%"), "\"%PATH%\"");
}

// filescreens-cmd reads "/" as a separator inside a word: names keep it as
// typed, and only a word that begins with one is quoted (it would be a
// switch). Windows writes "\" for it (os_windows_test.cpp).
TEST(LiteralName, SlashesStandAsTyped) {
  EXPECT_EQ(literal_name("files/new"), "files/new");
  EXPECT_EQ(literal_name("/srv/bbs"), "\"/srv/bbs\"");
  EXPECT_EQ(literal_name("/srv/bbs gen\\NEWFILES.BBS"), "\"/srv/bbs gen\\NEWFILES.BBS\"");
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
  AttributeSet hidden;
  hidden.hidden = true;
  AttributeSet system;
  system.system = true;
  AttributeSet volume_labels;
  volume_labels.volume_labels_only = true;
  struct Case {
    std::string pattern;
    AttributeSet attributes;
    std::string found;
  };
  const Case cases[] = {
      {f.pattern("readme"), kNormalFiles, "readme"},
      {f.pattern("README"), kNormalFiles, ""},  // a plain name is taken as the host spells it
      {f.pattern("*.dat"), kNormalFiles, "One.DAT"},
      {f.dir.path + "/o?E.*", kNormalFiles, "One.DAT"},
      {f.pattern(".hidden.dat"), kNormalFiles, ""},
      {f.pattern(".hidden.dat"), hidden, ".hidden.dat"},
      {f.pattern("sub.dir"), kNormalFiles, ""},
      {f.pattern("sub.dir"), kFilesAndDirectories, "sub.dir"},
      {f.pattern("broken.lnk"), kNormalFiles, ""},
      {f.pattern("broken.lnk"), system, "broken.lnk"},
      {f.pattern("readme"), volume_labels, ""},  // volume labels only: there are none
      {f.pattern("missing"), kNormalFiles, ""},
      {f.pattern("nodir\\readme"), kNormalFiles, ""},
      {"", kNormalFiles, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_match(c.pattern, c.attributes), c.found)
        << c.pattern << " " << c.attributes.directories << c.attributes.hidden
        << c.attributes.system << c.attributes.volume_labels_only;
  }
  EXPECT_NE(first_match(f.dir.path + "\\", kNormalFiles), "");  // a trailing "\" means every file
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

}  // namespace
}  // namespace filescreens
