// Where COMSPEC names no interpreter, a POSIX run takes the filescreens-cmd
// installed with the tool: beside it in a build tree, or in
// ../libexec/filescreens of an installed layout; error 5 when there is none.
// A COMSPEC that is set is used as it stands.
#include <filesystem>

#include <gtest/gtest.h>

#include "run/end_to_end_board.h"
#include "support/test_support_posix.h"

namespace filescreens {
namespace {

using namespace end_to_end;
namespace fs = std::filesystem;

ChildResult run_board(const std::string& program, const Board& board,
                      const std::optional<std::string>& comspec) {
  return run_child({program, "board.cfg"}, {board.dir.path, {{"COMSPEC", comspec}}, ""});
}

TEST(DefaultInterpreter, UnsetOrEmptyComspecTakesTheOneBesideTheTool) {
  if (!test::kLinuxCalls) GTEST_SKIP() << test::kWithoutLinuxCalls << "the tool's own file";
  for (const std::optional<std::string>& comspec :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("   ")}) {
    const Board board;
    board.add_files({"A.ZIP"});
    const ChildResult result = run_board(kFilescreens, board, comspec);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(list_names(board / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));
  }
}

TEST(DefaultInterpreter, TheInstalledLayoutOrError5) {
  if (!test::kLinuxCalls) GTEST_SKIP() << test::kWithoutLinuxCalls << "the tool's own file";
  TempDir place;
  const std::string root = fs::canonical(place.path).string();
  fs::create_directories(root + "/bin");
  fs::copy_file(kFilescreens, root + "/bin/filescreens");
  const std::string tool = root + "/bin/filescreens";
  const std::string installed = root + "/libexec/filescreens/filescreens-cmd";
  const Board board;
  board.add_files({"A.ZIP"});
  write_bytes(board / "display/NEWFILES.BBS", "old");

  const ChildResult missing = run_board(tool, board, std::nullopt);
  EXPECT_EQ(missing.exit_code, 5);
  EXPECT_EQ(missing.err, kReading + "\nError 5 at pgm-ctr: 201\nfilescreens: COMSPEC is not " +
                             "set, and there is no filescreens-cmd at \"" + installed + "\"\n");
  EXPECT_EQ(read_bytes(board / "display/NEWFILES.BBS"), "old");

  fs::create_directories(root + "/libexec/filescreens");
  fs::copy_file(kInterpreter, installed);
  const ChildResult found = run_board(tool, board, std::nullopt);
  EXPECT_EQ(found.exit_code, 0) << found.err;
  EXPECT_EQ(list_names(board / "display"), (Names{"LOGON.BBS", "NEWFILES.BBS"}));

  // A COMSPEC that is set is used as it stands, the installed one there or not.
  const ChildResult named = run_board(tool, board, root + "/no-such-cmd");
  EXPECT_EQ(named.exit_code, 53);
  EXPECT_EQ(named.err, kReading + "\nError 53 at pgm-ctr: 201\nfilescreens: the command " +
                           "interpreter \"" + root + "/no-such-cmd\" cannot be started: No such " +
                           "file or directory\n");
}

}  // namespace
}  // namespace filescreens
