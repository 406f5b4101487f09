#include "listing/file_list.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "runtime/commands.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::list_names;
using test::read_bytes;
using test::run_error_of;
using test::TempDir;
using test::write_bytes;

// The listing works in the current directory: each test runs in a fresh one
// and may set COMSPEC; both are restored afterwards.
struct FileList : testing::Test {
  void SetUp() override { std::filesystem::create_directory(dir / "files"); }
  // A stand-in interpreter: records its arguments, writes the given raw
  // listing as temp.dat and ends with the given status.
  void use_fake_interpreter(const std::string& raw_listing, int status = 0) {
    write_bytes(work / "listing", raw_listing);
    const std::string script = work / "fake.sh";
    write_bytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + work.path + "/args'\ncat '" +
                            work.path + "/listing' > temp.dat\nexit " + std::to_string(status) +
                            "\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("COMSPEC", script.c_str(), 1);
  }
  std::string recorded() const { return read_bytes(work / "args"); }

  const test::ScopedEnv comspec{"COMSPEC"};  // set by the tests as they need
  const test::StagingDir dir;                // the current directory of the run
  TempDir work;                              // the fake interpreter and what it records
};

TEST_F(FileList, FiltersTheRawListingIntoTheFilteredList) {
  struct Case {
    std::string raw;
    std::string filtered;
  };
  const Case cases[] = {
      {"", ""},
      {"files.lst\r\nFiles.Bak\r\n", ""},
      {"FILES.IDX\r\nfiles.bk$\r\n", ""},
      {"readme.txt\r\n", "README.TXT\r\n"},
      {"a\x84.txt\r\nb\x83.txt\r\n", "A\x8E.TXT\r\nB\x83.TXT\r\n"},
      {" FILES.LST\r\nFILES.LST \r\nFILES.LS\r\nFILES.LSTX\r\n",
       " FILES.LST\r\nFILES.LST \r\nFILES.LS\r\nFILES.LSTX\r\n"},
      {"a\r\n\r\nb\r\nb\r\n", "A\r\n\r\nB\r\nB\r\n"},
      {"\r\n", "\r\n"},
      {"kept\r\n\x1a"
       "dropped\r\n",
       "KEPT\r\n"},
  };
  for (const Case& c : cases) {
    use_fake_interpreter(c.raw);
    const bool list_empty = build_file_list("files");
    EXPECT_EQ(read_bytes(dir / "temp2.dat"), c.filtered) << testing::PrintToString(c.raw);
    EXPECT_EQ(list_empty, c.filtered.empty()) << testing::PrintToString(c.raw);
    EXPECT_EQ(list_names(dir.dir.path), (std::vector<std::string>{"files", "temp2.dat"}));
    EXPECT_EQ(next_free_file(), 1);  // both files closed
  }
}

TEST_F(FileList, KeepsTheListingOrderOfThreeHundredNames) {
  std::string raw, expected;
  for (int i = 0; i < 300; ++i) {
    // Descending, so that any sorting of ours would show.
    const std::string name = "file" + std::to_string(1000 - i) + ".zip";
    raw += (i == 17 ? "files.lst" : i == 250 ? "FILES.BAK" : name) + "\r\n";
    if (i != 17 && i != 250) expected += "FILE" + std::to_string(1000 - i) + ".ZIP\r\n";
  }
  use_fake_interpreter(raw);
  EXPECT_FALSE(build_file_list("files"));
  const std::string filtered = read_bytes(dir / "temp2.dat");
  EXPECT_EQ(filtered, expected);
  EXPECT_EQ(std::count(filtered.begin(), filtered.end(), '\n'), 298);
}

TEST_F(FileList, ListingCommandTexts) {
  struct Case {
    std::string listed_dir;
    std::string command;
  };
  const std::string absolute = dir.dir.path + "/files";
  const Case cases[] = {
      {"files", "DIR files /B /O > temp.dat"},
      {"", "DIR  /B /O > temp.dat"},
      {"C:\\BOARD\\FILES", "DIR C:\\BOARD\\FILES /B /O > temp.dat"},
      {absolute, "DIR \"" + absolute + "\" /B /O > temp.dat"},
      {"x > evil & echo hi > pwned", "DIR \"x > evil & echo hi > pwned\" /B /O > temp.dat"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(os::host_path(c.listed_dir.empty() ? "." : c.listed_dir));
    use_fake_interpreter("NAME\r\n");
    build_file_list(c.listed_dir);
    EXPECT_EQ(recorded(), "/C\n" + c.command + "\n") << c.listed_dir;
  }
}

TEST_F(FileList, FailuresCarryTheirStepLocation) {
  ::unsetenv("COMSPEC");
  EXPECT_EQ(run_error_of([] { build_file_list("files"); }), 5);
  EXPECT_EQ(current_location(), Location::kListingCommand);
  use_fake_interpreter("");
  std::filesystem::create_directory(dir / "a\"b");
  EXPECT_EQ(run_error_of([] { build_file_list("a\"b"); }), 64);
  EXPECT_FALSE(file_exists(work / "args"));  // nothing ran

  // An interpreter that leaves no temp.dat: opening it fails.
  const std::string silent = work / "silent.sh";
  write_bytes(silent, "#!/bin/sh\n");
  ::chmod(silent.c_str(), 0755);
  ::setenv("COMSPEC", silent.c_str(), 1);
  EXPECT_EQ(run_error_of([] { build_file_list("files"); }), 53);
  EXPECT_EQ(current_location(), Location::kListingOpenRaw);
}

// A listing that the interpreter could not write whole (a full disk) is
// error 61 of the listing command, before temp2.dat is begun: cut inside a
// line, empty although the directory holds names, or told by the status of
// filescreens-cmd. An empty listing of a directory that shows nothing is an
// empty list.
TEST_F(FileList, AListingNotWrittenWholeIsADiskFull) {
  struct Case {
    const char* what;
    std::string raw;
    int status;
    const char* in_files;  // a name in files/, or nullptr
    int number;
  };
  const Case cases[] = {
      {"cut inside a name", "ARC.ZIP\r\nREAD", 0, nullptr, 61},
      {"cut before its line end", "ARC.ZIP\r\nREADME", 0, nullptr, 61},
      {"cut between CR and LF", "ARC.ZIP\r\nREADME\r", 0, nullptr, 61},
      {"one name without a line end", "A", 0, nullptr, 61},
      {"empty, the directory holds a name", "", 1, "ARC.ZIP", 61},
      {"empty, the directory holds a directory", "", 1, "SUB/", 61},
      {"complete, the status says otherwise", "ARC.ZIP\r\n", kOutputNotWritten, "ARC.ZIP", 61},
      {"empty, the status says otherwise", "", kOutputNotWritten, nullptr, 61},
      {"empty, only a hidden name", "", 1, ".hidden", 0},
      {"empty, nothing there", "", 1, nullptr, 0},
      {"complete, another status", "ARC.ZIP\r\n", 1, "ARC.ZIP", 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir / "files");
    std::filesystem::remove(dir / "temp2.dat");
    std::filesystem::create_directory(dir / "files");
    if (c.in_files != nullptr && std::string(c.in_files).back() == '/') {
      std::filesystem::create_directory(dir / "files/" + c.in_files);
    } else if (c.in_files != nullptr) {
      write_bytes(dir / "files/" + c.in_files, "");
    }
    use_fake_interpreter(c.raw, c.status);
    EXPECT_EQ(run_error_of([] { build_file_list("files"); }), c.number) << c.what;
    if (c.number == 0) continue;
    EXPECT_EQ(current_location(), Location::kListingCommand) << c.what;
    EXPECT_FALSE(file_exists(dir / "temp2.dat")) << c.what;
    close_all_files();
  }
}

TEST_F(FileList, TheRealInterpreterListsADirectoryNamedLikeACommand) {
  const std::string evil = "x > evil & echo hi > pwned";
  std::filesystem::create_directory(dir / evil);
  write_bytes(dir / evil + "/b.zip", "");
  write_bytes(dir / evil + "/A.txt", "");
  write_bytes(dir / evil + "/FILES.LST", "");
  ::setenv("COMSPEC", test::kInterpreter.c_str(), 1);
  EXPECT_FALSE(build_file_list(evil));
  EXPECT_EQ(read_bytes(dir / "temp2.dat"), "A.TXT\r\nB.ZIP\r\n");
  EXPECT_EQ(list_names(dir.dir.path), (std::vector<std::string>{"files", "temp2.dat", evil}));
}

TEST_F(FileList, TheRealInterpreterOnAnEmptyListedDirListsTheCurrentDirectory) {
  write_bytes(dir / "upload.zip", "");
  ::setenv("COMSPEC", test::kInterpreter.c_str(), 1);
  EXPECT_FALSE(build_file_list(""));
  // The redirection has created temp.dat before the listing, as on DOS.
  EXPECT_EQ(read_bytes(dir / "temp2.dat"), "FILES\r\nTEMP.DAT\r\nUPLOAD.ZIP\r\n");
}

}  // namespace
}  // namespace filescreens
