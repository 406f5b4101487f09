// The write buffer and the large read blocks of text files: every byte
// written is counted and reaches the file, a write that fails when the buffer
// is emptied raises at that moment, and lines read across block boundaries
// are the same as with any other block size.
#include <optional>

#include <gtest/gtest.h>

#include "runtime/commands.h"
#include "runtime/run_frame.h"
#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::read_bytes;
using test::run_error_of;
using test::TempDir;
using test::write_bytes;

// A piece of text that, written twice, fills the write buffer.
const std::string kHalfBlock(kWriteBlockSize / 2, 'h');

TEST(TextFileBuffer, LengthCountsPendingBytes) {
  TempDir dir;
  const FileNumber file = next_free_file();
  open_for_writing(file, dir / "out.txt");
  std::string expected;
  // Small pieces that stay in the buffer, then enough to make it spill.
  const std::string pieces[] = {"A", "", "BC", kHalfBlock, kHalfBlock, kHalfBlock, "tail"};
  for (const std::string& piece : pieces) {
    write_text(file, piece);
    end_line(file);
    expected += piece + "\r\n";
    EXPECT_EQ(file_length(file), static_cast<std::int32_t>(expected.size())) << piece.size();
    EXPECT_EQ(read_bytes(dir / "out.txt"), expected) << "the file holds what was counted";
  }
  close_file(file);
  EXPECT_EQ(read_bytes(dir / "out.txt"), expected);
}

TEST(TextFileBuffer, NothingWaitsAfterFlushOrClose) {
  TempDir dir;
  open_for_writing(1, dir / "a.txt");
  open_for_writing(2, dir / "b.txt");
  write_text(1, "one");
  end_line(2);
  flush_file(1);  // that one file only
  EXPECT_EQ(read_bytes(dir / "a.txt"), "one");
  EXPECT_EQ(read_bytes(dir / "b.txt"), "");
  flush_all_files();
  EXPECT_EQ(read_bytes(dir / "b.txt"), "\r\n");

  write_text(1, "more");
  write_text(2, "two");
  close_all_files();
  EXPECT_EQ(read_bytes(dir / "a.txt"), "onemore");
  EXPECT_EQ(read_bytes(dir / "b.txt"), "\r\ntwo");
  EXPECT_EQ(next_free_file(), 1);
}

// The frame empties the buffers of files a run left open on every end.
TEST(TextFileBuffer, FrameFlushesAtEveryEnd) {
  TempDir dir;
  const std::string kept = dir / "kept.txt";
  const auto leave_open = [](const std::string& name) {
    const FileNumber file = next_free_file();
    open_for_writing(file, name);
    write_text(file, "pending");
  };
  EXPECT_EQ(run_in_frame([&] { leave_open(kept); }), 0);
  EXPECT_EQ(read_bytes(kept), "pending");

  EXPECT_EQ(run_in_frame([&] {
              leave_open(kept);
              raise_run_error(ErrorNumber::kInvalidCall);
            }),
            5);
  EXPECT_EQ(read_bytes(kept), "pending");

  EXPECT_EQ(next_free_file(), 1);
}

// A command run meanwhile sees every byte written so far.
TEST(TextFileBuffer, CommandSeesEveryByteWritten) {
  TempDir dir;
  const test::ScopedEnv comspec("COMSPEC", test::kFakeInterpreter);
  const test::ScopedEnv from("FILESCREENS_FAKE_FROM", dir / "out.txt");
  const test::ScopedEnv to("FILESCREENS_FAKE_TO", dir / "seen.txt");
  const FileNumber file = next_free_file();
  open_for_writing(file, dir / "out.txt");
  write_text(file, "ABC");
  end_line(file);
  run_command("anything");
  close_file(file);
  EXPECT_EQ(read_bytes(dir / "seen.txt"), "ABC\r\n");
}

// Bytes with a CR LF line end whose CR stands at cr_at, preceded by lines of
// 100 bytes, so that no line comes near the string limit.
struct BlockCase {
  std::string bytes;
  std::vector<std::string> lines;
};

BlockCase line_end_at(std::size_t cr_at, const std::string& after) {
  BlockCase c;
  while (c.bytes.size() + 200 < cr_at) {
    c.lines.push_back(std::string(98, 'a'));
    c.bytes += c.lines.back() + "\r\n";
  }
  c.lines.push_back(std::string(cr_at - c.bytes.size(), 'b'));
  c.bytes += c.lines.back() + "\r\n" + after;
  return c;
}

TEST(TextFileBuffer, LinesAcrossReadBlocks) {
  const std::size_t kBlock = kReadBlockSize;
  struct Case {
    std::size_t cr_at;
    std::string after;
    std::vector<std::string> more_lines;
  };
  const Case cases[] = {
      {kBlock - 2, "c", {"c"}},      // CR LF at the block's end
      {kBlock - 1, "c", {"c"}},      // CR last in the block, LF first in the next
      {kBlock, "c", {"c"}},          // CR LF at the next block's start
      {kBlock - 1, "\nc", {"\nc"}},  // the LF after the line end belongs to the text
      {kBlock - 2,
       "\x1a"
       "c",
       {}},                              // Ctrl-Z first in the next block ends the data
      {2 * kBlock - 1, "c\r\n", {"c"}},  // the same in the third block
      {2 * kBlock + 5, "", {}},          // a line that runs over a boundary
  };
  TempDir dir;
  for (const Case& row : cases) {
    BlockCase c = line_end_at(row.cr_at, row.after);
    c.lines.insert(c.lines.end(), row.more_lines.begin(), row.more_lines.end());
    write_bytes(dir / "f.txt", c.bytes);
    const FileNumber file = next_free_file();
    open_for_reading(file, dir / "f.txt");
    std::vector<std::string> lines;
    while (!at_end_of_file(file)) lines.push_back(read_line(file));
    EXPECT_EQ(run_error_of([&] { read_line(file); }), 62) << row.cr_at;
    close_file(file);
    EXPECT_EQ(lines, c.lines) << row.cr_at << " " << testing::PrintToString(row.after);
  }
}

}  // namespace
}  // namespace filescreens
