#include "listing/file_list.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "listing/file_list_fixture.h"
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
using test::ScopedEnv;
using test::TempDir;
using test::write_bytes;

using test::FileList;

// A line is dropped when the whole of it, in either case, is one of the list file names; a blank
// before or after it, or one letter more or less, keeps it. Empty lines and repeated names pass
// through, and 0x1A ends the text, so "dropped" is not listed. Upper-casing reaches beyond ASCII:
// byte 0x84 becomes 0x8E, while 0x83 stays.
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
    // The result tells whether nothing was kept, not whether a name was found: a raw "\r\n" keeps
    // one empty line and so returns false.
    EXPECT_EQ(list_empty, c.filtered.empty()) << testing::PrintToString(c.raw);
    // The raw temp.dat must be gone after success, and temp2.dat must hold this case's text rather
    // than that of the case before.
    EXPECT_EQ(list_names(dir.dir.path), (std::vector<std::string>{"files", "temp2.dat"}));
    EXPECT_EQ(next_free_file(), 1);  // both files closed
  }
}

TEST_F(FileList, KeepsTheListingOrderOfThreeHundredNames) {
  std::string raw, expected;
  for (int i = 0; i < 300; ++i) {
    // Descending, so that any sorting of ours would show.
    const std::string name = "file" + std::to_string(1000 - i) + ".zip";
    // The names run from file1000.zip down to file701.zip; positions 17 and 250 hold list files
    // instead, in different case, to be filtered out of the middle.
    raw += (i == 17 ? "files.lst" : i == 250 ? "FILES.BAK" : name) + "\r\n";
    if (i != 17 && i != 250) expected += "FILE" + std::to_string(1000 - i) + ".ZIP\r\n";
  }
  use_fake_interpreter(raw);
  EXPECT_FALSE(build_file_list("files"));
  const std::string filtered = read_bytes(dir / "temp2.dat");
  EXPECT_EQ(filtered, expected);
  // 300 lines less the two list files leaves 298.
  EXPECT_EQ(std::count(filtered.begin(), filtered.end(), '\n'), 298);
}

// A plain name goes into the command without quotes. An empty directory leaves two blanks after
// DIR, and a trailing backslash is passed on as it stands.
TEST_F(FileList, ListingCommandTexts) {
  struct Case {
    std::string listed_dir;
    std::string command;
  };
  const Case cases[] = {
      {"files", "DIR files /B /O > temp.dat"},
      {"", "DIR  /B /O > temp.dat"},
      {"files\\", "DIR files\\ /B /O > temp.dat"},
  };
  for (const Case& c : cases) {
    use_fake_interpreter("NAME\r\n");
    build_file_list(c.listed_dir);
    EXPECT_EQ(recorded(), test::fake_interpreter_call(c.command)) << c.listed_dir;
  }
}

TEST_F(FileList, FailuresCarryTheirStepLocation) {
  test::set_env("COMSPEC", "no-such-interpreter");
  EXPECT_EQ(run_error_of([] { build_file_list("files"); }), 53);
  EXPECT_EQ(current_location(), Location::kListingCommand);

  // An interpreter that leaves no temp.dat: opening it fails.
  test::set_env("COMSPEC", test::kFakeInterpreter);
  EXPECT_EQ(run_error_of([] { build_file_list("files"); }), 53);
  EXPECT_EQ(current_location(), Location::kListingOpenRaw);
}

// A listing that the interpreter could not write whole (a full disk) is
// error 61 of the listing command, before temp2.dat is begun: its data (up to
// a Ctrl-Z, as the filter reads it) cut inside a line, empty although the
// command ended well and the directory holds names (three listings in a row),
// or told by the status of filescreens-cmd. An empty listing of a directory
// that shows nothing is an empty list.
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
      {"a Ctrl-Z inside a line",
       "a.zip\x1a"
       "b.zip\r\n",
       0, nullptr, 61},
      {"empty, the directory holds a name", "", kCommandDone, "ARC.ZIP", 61},
      {"empty, the directory holds a directory", "", kCommandDone, "SUB/", 61},
      {"only a Ctrl-Z, the directory holds a name", "\x1a", 0, "ARC.ZIP", 61},
      {"complete, the status says otherwise", "ARC.ZIP\r\n", kOutputNotWritten, "ARC.ZIP", 61},
      {"empty, the status says otherwise", "", kOutputNotWritten, nullptr, 61},
      {"empty, nothing there", "", kNothingListed, nullptr, 0},
      {"whole lines, then a Ctrl-Z", "A.ZIP\r\nREADME.TXT\r\n\x1a", 0, "A.ZIP", 0},
      {"whole lines, a Ctrl-Z and a cut line",
       "A.ZIP\r\n\x1a"
       "B.Z",
       0, "A.ZIP", 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir / "files");
    std::filesystem::create_directory(dir / "files");
    if (c.in_files != nullptr && std::string(c.in_files).back() == '/') {
      std::filesystem::create_directory(dir / "files/" + c.in_files);
    } else if (c.in_files != nullptr) {
      write_bytes(dir / "files/" + c.in_files, "");
    }
    use_fake_interpreter(c.raw, c.status);
    expect_listing_ends(c.number, c.what);
  }
}

// A name that arrives after an empty listing (a first upload) is listed
// by the next listing; an empty listing of a command that ended well, which
// the directory keeps belying, is made three times in all, then believed a
// full disk.
TEST_F(FileList, AnEmptyListingIsMadeAgainWhileTheDirectoryShowsNames) {
  test::set_env("COMSPEC", test::kUploadAfterListing);
  const ScopedEnv real("FILESCREENS_REAL_COMSPEC", test::kComspec);
  const ScopedEnv upload("FILESCREENS_UPLOAD", dir / "files/NEW.ZIP");
  const ScopedEnv calls("FILESCREENS_CALLS", work / "calls");
  EXPECT_FALSE(build_file_list("files"));
  EXPECT_EQ(read_bytes(dir / "temp2.dat"), "NEW.ZIP\r\n");
  EXPECT_EQ(read_bytes(work / "calls"), "listed\nlisted\n");

  std::filesystem::remove(work / "calls");
  use_fake_interpreter("", kCommandDone);  // an empty listing, always
  test::set_env("COMSPEC", test::kUploadAfterListing);
  test::set_env("FILESCREENS_REAL_COMSPEC", test::kFakeInterpreter);
  EXPECT_EQ(run_error_of([] { build_file_list("files"); }), 61);
  EXPECT_EQ(current_location(), Location::kListingCommand);
  EXPECT_EQ(read_bytes(work / "calls"), "listed\nlisted\nlisted\n");
  close_all_files();
}

}  // namespace
}  // namespace filescreens
