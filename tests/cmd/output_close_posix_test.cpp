// A redirection's file whose close fails (a file system that tells of a lost
// write only then: NFS, a full disk) makes the command's output unusable:
// the interpreter ends with the status that says so, whether its messages go
// elsewhere or into the same file (2>&1). Made by the test platform's plan.
#include <string>

#include <gtest/gtest.h>

#include "cmd/interpreter.h"
#include "platform/exit_statuses.h"
#include "support/fault_plan.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

TEST(InterpreterOutput, AFailingCloseOfTheOutputFileIsAFailedOutput) {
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
    const test::StagingDir staging;
    test::make_directory(staging / "files");
    test::write_bytes(staging / "files/GAME.ZIP", "data");
    const test::FaultPlan plan;
    // Every close fails (it closes all the same); those of what was only
    // read are of no matter.
    test::fail_call(test::Primitive::kCloseHandle, 1, DosCode::kDiskFull,
                    test::Calls::kThatAndLater);
    testing::internal::CaptureStderr();
    const int status = cmd::run_line(c.line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(status, kOutputNotWritten);
  }
}

}  // namespace
}  // namespace filescreens
