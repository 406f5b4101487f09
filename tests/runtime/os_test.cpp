// The directory listing, the probes and the removal of non-plain work files
// of the operating-system seam.
#include "runtime/os.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::file_exists;
using test::read_bytes;
using test::run_error_of;
using test::TempDir;
using test::write_bytes;

// One entry of each kind: the type of most comes from the directory itself,
// that of a link from the entry it leads to.
struct KindsFixture {
  KindsFixture() {
    write_bytes(dir / "file.dat", "x");
    write_bytes(dir / "locked.dat", "x");
    ::chmod((dir / "locked.dat").c_str(), 0444);
    write_bytes(dir / ".hidden", "x");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory(dir / "locked.dir");
    ::chmod((dir / "locked.dir").c_str(), 0555);
    ::symlink("file.dat", (dir / "to-file").c_str());
    ::symlink("locked.dat", (dir / "to-locked").c_str());
    ::symlink("sub", (dir / "to-sub").c_str());
    ::symlink("nowhere", (dir / "broken").c_str());
    ::mkfifo((dir / "fifo").c_str(), 0644);
  }
  TempDir dir;
};

TEST(ListDirectory, TellsDirectoriesFilesAndOtherEntriesApart) {
  const KindsFixture f;
  struct Case {
    std::string name;
    bool directory, hidden, system;
  };
  const Case cases[] = {
      {"file.dat", false, false, false},  {"locked.dat", false, false, false},
      {".hidden", false, true, false},    {"sub", true, false, false},
      {"locked.dir", true, false, false}, {"to-file", false, false, false},
      {"to-locked", false, false, false}, {"to-sub", true, false, false},
      {"broken", false, false, true},     {"fifo", false, false, true},
  };
  std::vector<os::DirEntry> entries = os::list_directory(f.dir.path, os::OnFailure::kRaise);
  ASSERT_EQ(entries.size(), std::size(cases));
  for (const Case& c : cases) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const os::DirEntry& e) { return e.name == c.name; });
    ASSERT_NE(found, entries.end()) << c.name;
    EXPECT_EQ(found->directory, c.directory) << c.name;
    EXPECT_EQ(found->hidden, c.hidden) << c.name;
    EXPECT_EQ(found->system, c.system) << c.name;
  }
}

TEST(IsReadOnly, OnlyARegularFileWithoutTheOwnerWriteBit) {
  const KindsFixture f;
  const std::pair<std::string, bool> cases[] = {
      {"file.dat", false},   {"locked.dat", true}, {"to-locked", true}, {"to-file", false},
      {"locked.dir", false}, {"broken", false},    {"fifo", false},     {"missing", false},
  };
  for (const auto& [name, read_only] : cases) {
    EXPECT_EQ(os::is_read_only(f.dir.path + "\\" + name), read_only) << name;
  }
}

TEST(CheckListable, ExistingDirectoriesAndFilesPassEverythingElseIsPathNotFound) {
  const KindsFixture f;
  const std::string in = f.dir.path + "\\";
  struct Case {
    std::string name;
    os::Listable listable;
    int number;
  };
  const Case cases[] = {
      {"", os::Listable::kDirectory, 0},  // the current directory
      {in + "sub", os::Listable::kDirectory, 0},
      {in + "sub\\", os::Listable::kDirectory, 0},
      {in + "to-sub", os::Listable::kDirectory, 0},
      {in + "file.dat", os::Listable::kDirectoryOrFile, 0},
      {in + "fifo", os::Listable::kDirectoryOrFile, 0},
      {in + "sub", os::Listable::kDirectoryOrFile, 0},
      {in + "file.dat", os::Listable::kDirectory, 76},
      {in + "file.dat\\", os::Listable::kDirectory, 76},
      {in + "file.dat\\x", os::Listable::kDirectoryOrFile, 76},
      {in + "missing", os::Listable::kDirectoryOrFile, 76},
      {in + "missing\\x", os::Listable::kDirectoryOrFile, 76},
      {in + "broken", os::Listable::kDirectoryOrFile, 76},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_error_of([&] { os::check_listable(c.name, c.listable); }), c.number) << c.name;
  }
}

TEST(RemoveUnlessPlainFile, RemovesLinksPipesEmptyDirectoriesAndSecondNames) {
  const KindsFixture f;
  std::filesystem::create_directory(f.dir / "full.dir");
  write_bytes(f.dir / "full.dir/x", "x");
  ::link((f.dir / "file.dat").c_str(), (f.dir / "second").c_str());
  struct Case {
    std::string name;
    bool removed;
    int number;
  };
  const Case cases[] = {
      {"locked.dat", false, 0}, {"to-file", true, 0},    {"broken", true, 0}, {"fifo", true, 0},
      {"sub", true, 0},         {"full.dir", false, 75}, {"second", true, 0}, {"missing", false, 0},
  };
  for (const Case& c : cases) {
    const std::string name = f.dir.path + "\\" + c.name;
    EXPECT_EQ(run_error_of([&] { os::remove_unless_plain_file(name); }), c.number) << c.name;
    EXPECT_EQ(file_exists(f.dir / c.name), !c.removed && c.name != "missing") << c.name;
  }
  // What the links named stays.
  EXPECT_EQ(read_bytes(f.dir / "file.dat"), "x");
  EXPECT_TRUE(file_exists(f.dir / "full.dir/x"));
}

// A NUL would cut the host's name short: "dir\a<NUL>b" would be "dir\a".
TEST(Seam, ANameHoldingNulIsABadName) {
  const TempDir dir;
  const std::string name = dir.path + "\\a" + std::string(1, '\0') + "b";
  const std::function<void()> operations[] = {
      [&] { os::open_file(name, os::Access::kWrite); },
      [&] { os::open_file(name, os::Access::kCreateNew); },
      [&] { os::delete_file(name); },
      [&] { os::rename_file(dir / "a", name); },
      [&] { os::list_directory(name, os::OnFailure::kEmpty); },
      [&] { os::check_listable(name, os::Listable::kDirectoryOrFile); },
      [&] { os::remove_unless_plain_file(name); },
      [&] {
        os::run_program("/bin/true", {"/bin/true", name});
      },
  };
  write_bytes(dir / "a", "kept");
  for (const auto& operation : operations) EXPECT_EQ(run_error_of(operation), 64);
  EXPECT_EQ(read_bytes(dir / "a"), "kept");
}

}  // namespace
}  // namespace filescreens
