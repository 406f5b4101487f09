// The fixture of the listing tests: a fresh current directory holding an
// empty files/, and the fake interpreter as COMSPEC, set up to write a
// given raw listing as temp.dat and end with a given status.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "listing/file_list.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"
#include "support/run_error_test_util.h"
#include "support/test_support.h"

namespace filescreens::test {

struct FileList : testing::Test {
  void SetUp() override { std::filesystem::create_directory(dir / "files"); }
  // The fake interpreter records its call, writes the raw listing as
  // temp.dat and ends with the status.
  void use_fake_interpreter(const std::string& raw_listing, int status = 0) {
    write_bytes(work / "listing", raw_listing);
    set_env("FILESCREENS_FAKE_RECORD", work / "args");
    set_env("FILESCREENS_FAKE_FROM", work / "listing");
    set_env("FILESCREENS_FAKE_TO", "temp.dat");
    set_env("FILESCREENS_FAKE_STATUS", std::to_string(status));
    set_env("COMSPEC", kFakeInterpreter);
  }
  std::string recorded() const { return read_bytes(work / "args"); }
  // Builds the list of files/ from a fresh start: no run error when number is
  // 0, else that number at the listing command, temp2.dat never begun.
  void expect_listing_ends(int number, const std::string& what) const {
    std::filesystem::remove(dir / "temp2.dat");
    EXPECT_EQ(run_error_of([] { build_file_list("files"); }), number) << what;
    if (number == 0) return;
    EXPECT_EQ(current_location(), Location::kListingCommand) << what;
    EXPECT_FALSE(file_exists(dir / "temp2.dat")) << what;
    close_all_files();
  }

  // Set by the tests as they need, all restored afterwards.
  const ScopedEnv comspec{"COMSPEC"};
  const ScopedEnv record{"FILESCREENS_FAKE_RECORD"};
  const ScopedEnv from{"FILESCREENS_FAKE_FROM"};
  const ScopedEnv to{"FILESCREENS_FAKE_TO"};
  const ScopedEnv status{"FILESCREENS_FAKE_STATUS"};
  const StagingDir dir;  // the current directory of the run
  TempDir work;          // the fake's listing and what it records
};

}  // namespace filescreens::test
