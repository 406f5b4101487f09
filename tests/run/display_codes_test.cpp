// One rule for the colour codes wherever they are read: the viewer takes a
// code for a colour change exactly when an entry row hides it and --check
// takes its two digits for good colour values. Anything else, a lower-case
// digit included, is text to all three.
#include <gtest/gtest.h>

#include "run/check.h"
#include "screens/screen_lines.h"
#include "view/screen_codes.h"

namespace filescreens {
namespace {

const Config kBoard{"display", "NEWFILES.BBS", "LOGON.BBS", "files", "New Files", "1", "B", "E",
                    "F"};

TEST(DisplayCodes, ColourCodesReadAlikeByRowsViewerAndCheck) {
  struct Case {
    std::string code;
    bool colours;
  };
  const Case cases[] = {
      {"@X1F", true},
      {"@X0C", true},
      {"@X9A", true},
      {"@XF0", true},
      {"@X1f", false},
      {"@Xa1", false},
      {"@Xff", false},  // upper case only
      // The bytes on either side of the digits.
      {"@X/1", false},
      {"@X:1", false},
      {"@XG1", false},
      {"@X1`", false},
      {"@X1g", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(view::next_step(c.code, 0).kind == view::StepKind::kColours, c.colours);

    const std::string name = c.code + ".ZIP";
    const std::string row = entry_row(kBoard, name);
    EXPECT_EQ(row.substr(24, name.size()), c.colours ? "?" + name.substr(1) : name);

    Config config = kBoard;
    config.back_color = c.code.substr(2, 1);
    config.entry_color = c.code.substr(3, 1);
    EXPECT_EQ(value_findings(config).empty(), c.colours);
  }
}

// The screen's own codes, which the viewer acts on, are hidden in a row too.
TEST(DisplayCodes, ClearAndPauseActInTheViewerAndAreHiddenInRows) {
  const std::pair<std::string, view::StepKind> cases[] = {
      {"@CLS@", view::StepKind::kClear},
      {"@PAUSE@", view::StepKind::kPause},
  };
  for (const auto& [code, kind] : cases) {
    EXPECT_EQ(view::next_step(code, 0).kind, kind) << code;
    EXPECT_EQ(view::next_step(code, 0).length, code.size()) << code;
    EXPECT_EQ(entry_row(kBoard, code).substr(24, code.size()), "?" + code.substr(1)) << code;
  }
}

}  // namespace
}  // namespace filescreens
