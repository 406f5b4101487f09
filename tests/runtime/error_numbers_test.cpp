#include "runtime/error_numbers.h"

#include <gtest/gtest.h>

namespace filescreens {
namespace {

// The codes past DOS's own that the platform files give for a full disk and
// for names the host cannot take keep the numbers those failures always had;
// a code the table does not know is "any other" (75).
TEST(ErrorNumbers, TheLaterCodesKeepTheirNumbersAndUnknownOnesAreAnyOther) {
  const std::pair<int, int> cases[] = {
      {static_cast<int>(DosCode::kDiskFull), 61},
      {static_cast<int>(DosCode::kInvalidName), 64},
      {static_cast<int>(DosCode::kNameTooLong), 64},
      {static_cast<int>(DosCode::kFileExists), 75},
      {static_cast<int>(DosCode::kFileNotFound), 53},
      {static_cast<int>(DosCode::kLockViolation), 70},
      {34, 75},
      {267, 75},
      {-1, 75},
  };
  for (const auto& [code, number] : cases) {
    EXPECT_EQ(static_cast<int>(error_number_for(static_cast<DosCode>(code))), number) << code;
  }
}

}  // namespace
}  // namespace filescreens
