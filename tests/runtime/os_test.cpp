// The directory listings, the probes by name, the creation of new files,
// the removal of non-plain work files and the interpreter's forms of the
// file operations (no run error) of the operating-system seam.
#include "runtime/os.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "support/run_error_test_util.h"
#include "support/test_support_posix.h"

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
  // locked.dat is written before its mode drops to 0444, since opening it for writing afterwards
  // could be refused. The link targets are relative names, looked up in the directory that holds
  // the link, and "nowhere" is never created.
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
  // Set up before the constructor's body runs, so the body can already build paths from it.
  TempDir dir;
};

// The order of the listing is not relied on: each expected name is looked up, and the equal counts
// rule out extra entries such as "." and "..". Links are followed, so to-sub is a directory, while
// broken, which leads nowhere, counts as system like the pipe.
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
    // Stops here when the name is absent, because found is then the end iterator and must not be
    // read.
    ASSERT_NE(found, entries.end()) << c.name;
    EXPECT_EQ(found->directory, c.directory) << c.name;
    EXPECT_EQ(found->hidden, c.hidden) << c.name;
    EXPECT_EQ(found->system, c.system) << c.name;
  }
}

// to-locked is read-only through the file it leads to. locked.dir, with mode 0555, lacks the
// owner's write bit too, yet gives false because it is no regular file.
TEST(IsReadOnly, OnlyARegularFileWithoutTheOwnerWriteBit) {
  const KindsFixture f;
  const std::pair<std::string, bool> cases[] = {
      {"file.dat", false},   {"locked.dat", true}, {"to-locked", true}, {"to-file", false},
      {"locked.dir", false}, {"broken", false},    {"fifo", false},     {"missing", false},
  };
  for (const auto& [name, read_only] : cases) {
    // The backslash must be taken as a separator. As an ordinary byte of a POSIX name it would
    // leave locked.dat unfound and the answer false.
    EXPECT_EQ(os::is_read_only(f.dir.path + "\\" + name), read_only) << name;
  }
}

// Only regular files count (a link to one does not), each with the
// time of its last change; a directory that cannot be read has none.
TEST(ListChangedFiles, RegularFilesWithTheirLastChange) {
  const KindsFixture f;
  // The first time is that of the last access, the second that of the last modification. The
  // status change time cannot be set this way, so reading that one instead would not give the
  // expected 1'000'000'000.
  const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ::utimensat(AT_FDCWD, (f.dir / "locked.dat").c_str(), times, 0);
  std::vector<os::ChangedFile> files = os::list_changed_files(f.dir.path);
  std::sort(files.begin(), files.end(),
            [](const os::ChangedFile& a, const os::ChangedFile& b) { return a.name < b.name; });
  // Guards the indexes below. After the sort .hidden comes first, since "." is a lower byte than
  // any letter.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, ".hidden");
  EXPECT_EQ(files[1].name, "file.dat");
  EXPECT_EQ(files[2].name, "locked.dat");
  EXPECT_EQ(files[2].changed, 1'000'000'000);
  EXPECT_LE(::time(nullptr) - files[1].changed, 60);
  EXPECT_TRUE(os::list_changed_files(f.dir / "missing").empty());
}

// A name that is taken in any way gives no file and leaves what stands there.
TEST(CreateNewFile, OnlyUnderANameNotTakenYet) {
  const KindsFixture f;
  for (const char* taken : {"file.dat", "locked.dat", "sub", "broken", "fifo"}) {
    EXPECT_FALSE(os::create_new_file(f.dir.path + "\\" + taken).has_value()) << taken;
  }
  // An open that followed the link "broken" would have created its target here and passed the name
  // off as free.
  EXPECT_FALSE(std::filesystem::exists(f.dir / "nowhere"));
  const std::optional<os::Handle> fresh = os::create_new_file(f.dir.path + "\\new.dat");
  ASSERT_TRUE(fresh.has_value());
  os::write_file(*fresh, "ok", 2);
  os::close_handle(*fresh);
  EXPECT_EQ(test::read_bytes(f.dir / "new.dat"), "ok");
  // A missing parent directory raises 76 instead of giving an empty result, so a caller can tell
  // it from a name that is taken.
  EXPECT_EQ(test::run_error_of([&] { os::create_new_file(f.dir.path + "\\missing\\x"); }), 76);
}

TEST(ProbesByName, FollowLinksAndNeverFail) {
  const KindsFixture f;
  // Four bytes instead of the fixture's one. The link to-file must report 4 as well; the size of
  // the link itself would be 8, the length of the text "file.dat".
  write_bytes(f.dir / "file.dat", "four");
  struct Case {
    std::string name;
    bool directory;
    std::int64_t size;
  };
  const Case cases[] = {
      {"file.dat", false, 4}, {"to-file", false, 4}, {"sub", true, 0},      {"to-sub", true, 0},
      {"broken", false, 0},   {"fifo", false, 0},    {"missing", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::is_directory(f.dir.path + "\\" + c.name), c.directory) << c.name;
    EXPECT_EQ(os::file_size_of(f.dir.path + "\\" + c.name), c.size) << c.name;
  }
  // Compares what two names lead to, not their text: a link equals its target, but "missing" does
  // not equal itself, as there is no file to identify.
  const auto same = [&f](const std::string& a, const std::string& b) {
    return os::same_file(f.dir / a, f.dir / b);
  };
  EXPECT_TRUE(same("file.dat", "to-file"));
  EXPECT_TRUE(same("sub", "to-sub"));
  EXPECT_FALSE(same("file.dat", "locked.dat"));
  EXPECT_FALSE(same("missing", "missing"));
}

// What open_file and delete_file refuse (a read-only file, root included; a
// directory) the rules under them refuse too, with a code instead of a run error.
TEST(DosRules, RefuseAsTheRaisingOnesDoAndWriteWhatTheyAreGiven) {
  const KindsFixture f;
  const auto path = [&f](const std::string& name) { return f.dir / name; };
  EXPECT_EQ(dos::open_file(path("locked.dat"), os::Access::kEmptied).value, os::kNoHandle);
  EXPECT_EQ(dos::open_file(path("to-locked"), os::Access::kAppended).value, os::kNoHandle);
  EXPECT_EQ(dos::open_file(path("sub"), os::Access::kAppended).value, os::kNoHandle);
  EXPECT_EQ(dos::open_file(path("sub"), os::Access::kRead).value, os::kNoHandle);
  EXPECT_EQ(dos::open_file(path("missing"), os::Access::kRead).value, os::kNoHandle);
  EXPECT_EQ(read_bytes(path("locked.dat")), "x");
  for (const char* name : {"locked.dat", "to-locked", "sub", "missing"}) {
    EXPECT_TRUE(dos::delete_file(path(name)).failed()) << name;
  }
  EXPECT_TRUE(file_exists(path("locked.dat")));
  EXPECT_TRUE(file_exists(path("sub")));

  for (const auto& [access, bytes, expected] :
       {std::tuple{os::Access::kEmptied, "ab", "ab"}, std::tuple{os::Access::kAppended, "c", "abc"},
        std::tuple{os::Access::kEmptied, "", ""}}) {
    const os::Handle out = dos::open_file(path("file.dat"), access).value;
    ASSERT_NE(out, os::kNoHandle);
    EXPECT_FALSE(platform::write_file(out, bytes, std::strlen(bytes)).failed());
    os::close_handle(out);
    EXPECT_EQ(read_bytes(path("file.dat")), expected);
  }
  write_bytes(path("file.dat"), "abc");
  const os::Handle in = dos::open_file(path("file.dat"), os::Access::kRead).value;
  char buffer[8];
  EXPECT_EQ(platform::read_file(in, buffer, sizeof buffer).value, 3u);
  EXPECT_EQ(platform::read_file(in, buffer, sizeof buffer).value, 0u);
  os::close_handle(in);

  EXPECT_FALSE(dos::delete_file(path("to-file")).failed());  // the link, not what it leads to
  EXPECT_FALSE(dos::delete_file(path("file.dat")).failed());
  EXPECT_FALSE(file_exists(path("file.dat")));

  const test::FullDevice full(f.dir.path);
  if (full.path.empty()) GTEST_SKIP() << full.failure;
  const os::OwnedHandle out{dos::open_file(full.path, os::Access::kEmptied).value};
  ASSERT_NE(out.handle, os::kNoHandle);
  EXPECT_TRUE(platform::write_file(out.handle, "x", 1).failed());
}

// The one copy loop of the publishing and the interpreter's COPY: inside the
// kernel between two files, by reads and writes from a pipe or from a file
// whose size says 0 but that has data, and a full disk is 61 (false for COPY).
TEST(CopyData, CopiesTheRestOfAFileOrAPipeAndAFullDiskIsDiskFull) {
  const TempDir dir;
  const std::string data = std::string(300 * 1024, 'a') + "end";
  write_bytes(dir / "from.dat", data);
  const os::Handle from = os::open_file(dir / "from.dat", os::Access::kRead);
  char first[3];
  ASSERT_EQ(os::read_file(from, first, sizeof first), sizeof first);
  const os::Handle to = os::open_file(dir / "to.dat", os::Access::kEmptied);
  os::write_file(to, "xy", 2);
  os::copy_data(from, to);
  os::start_sync(to);
  os::sync_file(to);
  os::close_handle(to);
  os::close_handle(from);
  EXPECT_EQ(read_bytes(dir / "to.dat"), "xy" + data.substr(sizeof first));

  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::write(pipe_ends[1], "piped", 5), 5);
  ::close(pipe_ends[1]);
  const os::Handle piped = os::open_file(dir / "piped.dat", os::Access::kEmptied);
  os::copy_data(pipe_ends[0], piped);
  os::close_handle(piped);
  ::close(pipe_ends[0]);
  EXPECT_EQ(read_bytes(dir / "piped.dat"), "piped");

  const os::Handle status = os::open_file("/proc/self/status", os::Access::kRead);
  const os::Handle copy = os::open_file(dir / "status.dat", os::Access::kEmptied);
  EXPECT_FALSE(platform::copy_data(status, copy).failed());
  os::close_handle(copy);
  os::close_handle(status);
  EXPECT_EQ(read_bytes(dir / "status.dat").rfind("Name:", 0), 0u);

  const test::FullDevice full_device(dir.path);
  if (full_device.path.empty()) GTEST_SKIP() << full_device.failure;
  const os::OwnedHandle full{os::open_file(full_device.path, os::Access::kWrite)};
  const os::OwnedHandle again{os::open_file(dir / "from.dat", os::Access::kRead)};
  EXPECT_EQ(run_error_of([&] { os::copy_data(again.handle, full.handle); }), 61);
  const os::OwnedHandle once_more{os::open_file(dir / "from.dat", os::Access::kRead)};
  EXPECT_TRUE(platform::copy_data(once_more.handle, full.handle).failed());
}

// A handle has one owner at a time: a moved-from owner closes nothing, an
// owner given another handle closes its own, the last one closes it once.
TEST(OwnedHandle, TheLastOwnerClosesTheHandle) {
  const TempDir dir;
  write_bytes(dir / "f", "x");
  const auto is_open = [](os::Handle handle) { return ::fcntl(handle, F_GETFD) != -1; };
  os::Handle first = os::kNoHandle, second = os::kNoHandle;
  {
    os::OwnedHandle owner;
    {
      os::OwnedHandle opened{os::open_file(dir / "f", os::Access::kRead)};
      first = opened.handle;
      owner = std::move(opened);
    }
    EXPECT_TRUE(is_open(first));
    os::OwnedHandle other{os::open_file(dir / "f", os::Access::kRead)};
    second = other.handle;
    owner = std::move(other);
    EXPECT_FALSE(is_open(first));
    EXPECT_TRUE(is_open(second));
  }
  EXPECT_FALSE(is_open(second));
}

TEST(CheckListable, ExistingDirectoriesAndFilesPassEverythingElseIsPathNotFound) {
  const KindsFixture f;
  const std::string in = f.dir.path + "\\";
  // A socket, and a device node of the null device's numbers made here.
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (f.dir / "socket").c_str());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const bool device = ::mknod((f.dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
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
      {in + "to-file", os::Listable::kDirectoryOrFile, 0},
      {in + "sub", os::Listable::kDirectoryOrFile, 0},
      // DIR lists no pipe, socket or device: none is a file area.
      {in + "fifo", os::Listable::kDirectoryOrFile, 76},
      {in + "socket", os::Listable::kDirectoryOrFile, 76},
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
  ::close(socket);
  if (!device) GTEST_SKIP() << "cannot make a device node (not root)";
  EXPECT_EQ(run_error_of([&] { os::check_listable(in + "null", os::Listable::kDirectoryOrFile); }),
            76);
}

// A hard link is a regular file too, so only its link count of 2 gives "second" away. Removing it
// leaves file.dat with its bytes and a single name. locked.dat is plain despite its mode and
// stays.
TEST(RemoveUnlessPlainFile, RemovesLinksPipesEmptyDirectoriesAndSecondNames) {
  const KindsFixture f;
  // A directory with something in it cannot be removed: it raises 75 and keeps its content.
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
    // "missing" is excepted because it is neither removed nor there afterwards.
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
      [&] { os::delete_file(name); },
      [&] { os::rename_file(dir / "a", name); },
      [&] { os::list_directory(name, os::OnFailure::kEmpty); },
      [&] { os::check_listable(name, os::Listable::kDirectoryOrFile); },
      [&] { os::remove_unless_plain_file(name); },
      [&] { os::run_interpreter("/bin/true", name); },
      [&] { os::create_new_file(name); },
  };
  write_bytes(dir / "a", "kept");
  for (const auto& operation : operations) EXPECT_EQ(run_error_of(operation), 64);
  // The forms that never fail (noexcept: a raise would end the process) do
  // nothing with such a name, and touch no name it would be cut to.
  os::delete_file_quietly(name);
  EXPECT_FALSE(os::rename_file_quietly(dir / "a", name));
  EXPECT_FALSE(os::rename_file_quietly(name, dir / "c"));
  EXPECT_EQ(read_bytes(dir / "a"), "kept");
  EXPECT_FALSE(file_exists(dir / "c"));
}

}  // namespace
}  // namespace filescreens
