// Names on Windows compare without case, as the file system keeps them.
#include <gtest/gtest.h>

#include "platform/dos_pattern.h"
#include "runtime/commands.h"
#include "support/test_support.h"

namespace filescreens {
namespace {

TEST(NamesWindows, PlainNamesMatchInAnyCase) {
  EXPECT_TRUE(name_matches("temp.dat", "TEMP.DAT"));
  EXPECT_TRUE(name_matches("NEWFILES.BBS", "newfiles.bbs"));
  EXPECT_FALSE(name_matches("NEWFILES.BBS", "newfiles.bbx"));
}

TEST(NamesWindows, FirstMatchFindsANameInAnyCase) {
  const test::StagingDir staging;
  test::write_bytes(staging / "NEWFILES.BBS", "screen");
  EXPECT_EQ(first_match("newfiles.bbs", kNormalFiles), "NEWFILES.BBS");
}

}  // namespace
}  // namespace filescreens
