// Names on POSIX hosts: a plain name matches only itself, byte for byte.
#include <gtest/gtest.h>

#include "platform/dos_pattern.h"

namespace filescreens {
namespace {

TEST(NamesPosix, PlainNamesKeepTheirCase) {
  EXPECT_FALSE(name_matches("temp.dat", "TEMP.DAT"));
  EXPECT_FALSE(name_matches("NEWFILES.BBS", "newfiles.bbs"));
}

}  // namespace
}  // namespace filescreens
