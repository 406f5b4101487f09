// A whole run of build/filescreens stopped by an interrupt on a POSIX host:
// a wrapped interpreter turns the listing into a FIFO that sends SIGINT.
#include <signal.h>

#include <gtest/gtest.h>

#include "run/end_to_end_board.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using namespace end_to_end;

const Names kThreeFiles = {"README.TXT", "arc.zip", "BigGame.exe", "FILES.LST"};

// The interrupt arrives while the listing is read back, so it is pending
// when "Writing New Bulletin" is printed. The interpreter is wrapped: after
// the listing it turns temp.dat into a pipe whose writer sends the interrupt
// as soon as the run has opened it, then feeds it the listing and puts a
// normal temp.dat back for the listing's own delete.
TEST(EndToEndScreens, BreakPendingAtTheBulletinMessageEndsTheRun) {
  const Board board;
  board.add_files(kThreeFiles);
  write_bytes(board / "display/NEWFILES.BBS", "old bulletin");
  test::write_break_at_listing_interpreter(board / "comspec.sh");
  const ChildResult result =
      board.run({{"COMSPEC", board / "comspec.sh"}, {"REAL_COMSPEC", test::kInterpreter}});
  EXPECT_EQ(result.signal, SIGINT) << result.err;
  EXPECT_EQ(result.err, kReading + "\n\n");
  // The bulletin was opened and emptied, the logon screen never begun.
  EXPECT_EQ(read_bytes(board / "NEWFILES.BBS"), "");
  EXPECT_FALSE(file_exists(board / "LOGON.BBS"));
  EXPECT_TRUE(file_exists(board / "temp2.dat"));
  EXPECT_EQ(list_names(board / "display"), Names{"NEWFILES.BBS"});
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old bulletin");
}

}  // namespace
}  // namespace filescreens
