// The directory listing and the read-only probe of the operating-system seam.
#include "runtime/os.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace filescreens {
namespace {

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

}  // namespace
}  // namespace filescreens
