// Text files on a disk that is full: a full device, where every write fails
// with "no space left", stands in for it, and so does the file-size limit.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/run_frame.h"
#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using test::read_bytes;
using test::run_error_of;
using test::TempDir;
using test::write_bytes;

// A piece of text that, written twice, fills the write buffer.
const std::string kHalfBlock(kWriteBlockSize / 2, 'h');

// A write that fails when the buffer is emptied is error 61 at that moment,
// and the file is closed all the same when it was close_file that raised.
TEST(TextFileBuffer, FailingFlushRaises) {
  const TempDir dir;
  const test::FullDevice full(dir.path);
  if (full.path.empty()) GTEST_SKIP() << full.failure;
  struct Case {
    const char* what;
    void (*operation)(FileNumber file);
  };
  const Case cases[] = {
      {"file_length", [](FileNumber file) { file_length(file); }},
      {"close_file", [](FileNumber file) { close_file(file); }},
      {"flush_file", [](FileNumber file) { flush_file(file); }},
      {"flush_all_files", [](FileNumber) { flush_all_files(); }},
      {"a full buffer", [](FileNumber file) { write_text(file, kHalfBlock); }},
  };
  for (const Case& c : cases) {
    const FileNumber file = next_free_file();
    open_for_writing(file, full.path);
    write_text(file, kHalfBlock);
    end_line(file);
    EXPECT_EQ(run_error_of([&] { c.operation(file); }), 61) << c.what;
    // The failed bytes are dropped: they do not fail a second time.
    EXPECT_EQ(run_error_of([] { flush_all_files(); }), 0) << c.what;
    close_file(file);
    EXPECT_EQ(next_free_file(), 1) << c.what;
  }
}

TEST(TextFileBuffer, CloseAllIgnoresAFailingFlushAndWritesTheRest) {
  const TempDir dir;
  const test::FullDevice full(dir.path);
  if (full.path.empty()) GTEST_SKIP() << full.failure;
  open_for_writing(1, full.path);
  open_for_writing(2, dir / "kept.txt");
  write_text(1, "lost");
  write_text(2, "kept");
  EXPECT_EQ(run_error_of([] { flush_all_files(FlushFailure::kIgnore); }), 0);
  write_text(1, "lost again");
  EXPECT_EQ(run_error_of(close_all_files), 0);
  EXPECT_EQ(read_bytes(dir / "kept.txt"), "kept");
  EXPECT_EQ(next_free_file(), 1);
}

// A normal end whose flush fails reports 61; a flush that fails while
// another error is reported leaves that error as it is.
TEST(TextFileBuffer, FrameReportsAFailingFlush) {
  const auto leave_open = [](const std::string& name) {
    const FileNumber file = next_free_file();
    open_for_writing(file, name);
    write_text(file, "pending");
  };
  const TempDir dir;
  const test::FullDevice full(dir.path);
  if (full.path.empty()) GTEST_SKIP() << full.failure;
  EXPECT_EQ(run_in_frame([&] { leave_open(full.path); }), 61);
  EXPECT_EQ(run_in_frame([&] {
              leave_open(full.path);
              raise_run_error(ErrorNumber::kInvalidCall);
            }),
            5);
  EXPECT_EQ(next_free_file(), 1);
}

// The whole program: a screen that cannot be written is reported at the
// step that wrote it, although its bytes reach the disk only at the close.
// The file-size limit (ulimit -f) makes the bulletin's write fail as a full
// disk does: the run ignores SIGXFSZ, which would otherwise end it unreported.
TEST(TextFileBuffer, ScreenPastTheFileSizeLimitIsError61) {
  TempDir dir;
  ::mkdir((dir / "board").c_str(), 0755);
  ::mkdir((dir / "display").c_str(), 0755);
  write_bytes(dir / "board/A.ZIP", "");
  write_bytes(dir / "board.cfg",
              "display\r\nSCREEN.TXT\r\nNONE\r\nboard\r\nNONE\r\n1\r\n2\r\n3\r\n4\r\n");
  // Room for the listings of one name, not for a screen of 7 lines.
  const test::ChildResult result = test::run_child_prepared(
      {test::kFilescreens, "board.cfg"}, {dir.path, {{"COMSPEC", test::kInterpreter}}, ""}, [] {
        const rlimit limit{300, 300};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(result.exit_code, 61) << result.err;
  EXPECT_NE(result.err.find("Error 61 at pgm-ctr: 303"), std::string::npos) << result.err;
  EXPECT_EQ(read_bytes(dir / "SCREEN.TXT").size(), 300u);
}

}  // namespace
}  // namespace filescreens
