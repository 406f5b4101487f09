// Faults that the host seldom gives on demand, made by the test platform's
// plan in the interpreter: a redirection's file whose close fails (a file
// system that tells of a lost write only then: NFS, a full disk), and a
// directory whose entries fail to be read partway. Either makes the
// command's output unusable, and the interpreter says so by its status.
#include <string>

#include <gtest/gtest.h>

#include "cmd/interpreter.h"
#include "platform/exit_statuses.h"
#include "support/fault_plan.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

using test::Calls;
using test::Primitive;

// A staging directory holding files/ with two names, and an empty plan.
struct Board {
  Board() {
    test::make_directory(staging / "files");
    test::write_bytes(staging / "files/GAME.ZIP", "data");
    test::write_bytes(staging / "files/TOOL.ZIP", "data");
  }
  const test::StagingDir staging;
  const test::FaultPlan plan;
};

struct Ended {
  int status;
  std::string err;
};
Ended run_captured(const std::string& line) {
  testing::internal::CaptureStderr();
  const int status = cmd::run_line(line);
  return {status, testing::internal::GetCapturedStderr()};
}

TEST(InterpreterFaults, AFailingCloseOfTheOutputFileIsAFailedOutput) {
  struct Case {
    const char* line;
    const char* message;  // on standard error
  };
  const Case cases[] = {
      {"DIR files /B /O > temp.dat", "The output could not be written.\n"},
      {"DIR files /B /O > temp.dat 2>&1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Board board;
    // Every close fails (it closes all the same); those of what was only
    // read are of no matter.
    test::fail_call(Primitive::kCloseHandle, 1, DosCode::kDiskFull, Calls::kThatAndLater);
    const Ended ended = run_captured(c.line);
    EXPECT_EQ(ended.err, c.message);
    EXPECT_EQ(ended.status, kOutputNotWritten);
  }
}

// The first read of the entries, or the one after it (when every name was
// handed over already): DIR lists nothing and DEL deletes nothing.
TEST(InterpreterFaults, ADirectoryReadThatFailsPartwayIsRefused) {
  for (const char* line : {"DIR files /B /O > temp.dat", "DEL files\\*.ZIP"}) {
    for (const int nth : {1, 2}) {
      SCOPED_TRACE(testing::Message() << line << ", read " << nth);
      const Board board;
      test::fail_call(Primitive::kReadDirectory, nth, DosCode::kReadFault);
      const Ended ended = run_captured(line);
      EXPECT_EQ(ended.err, "Error reading directory\n");
      EXPECT_EQ(ended.status, 1);
      if (test::file_exists(board.staging / "temp.dat")) {
        EXPECT_EQ(test::read_bytes(board.staging / "temp.dat"), "");
      }
      EXPECT_EQ(test::list_names(board.staging / "files").size(), 2u);
    }
  }
}

}  // namespace
}  // namespace filescreens
