/*
 * Compares single screen lines, character for character, with texts worked out by hand; no files
 * are involved. colours, kBoard and titled supply the configuration, and the line functions turn
 * it into strings. The case tables hold calls or names, so one loop runs them and a failure names
 * its row. The later tests cover the edges: entry names that look like display codes, and lines at
 * the limit of string length, where run_error_of gives the number.
 */
#include "screens/screen_lines.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/run_error_test_util.h"

namespace filescreens {
namespace {

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// All five arguments have the same type, so a swapped pair compiles: the order is background,
// rule, title, entry, banner title. The other fields keep the defaults of Config.
Config colours(const std::string& back, const std::string& rule, const std::string& title,
               const std::string& entry, const std::string& banner_title) {
  Config config;
  config.back_color = back;
  config.rule_color = rule;
  config.title_color = title;
  config.entry_color = entry;
  config.banner_title = banner_title;
  return config;
}

// A colour code is "@X", the background and then the colour of the part, so this board gives
// "@X19" for rules, "@X1E" for titles and "@X1B" for entries.
const Config kBoard = colours("1", "9", "E", "B", "NEW FILES");

Config titled(const std::string& banner_title) {
  Config config = kBoard;
  config.banner_title = banner_title;
  return config;
}

TEST(ScreenLines, FixedLines) {
  EXPECT_EQ(clear_line(), "@CLS@\r");
  EXPECT_EQ(closing_line(), "@X0F@PAUSE@@CLS@");
  const std::string stamp = stamp_line("12-31-1999", "23:59:59");
  EXPECT_EQ(stamp,
            "@X0F        @X0EThis screen compiled on date: @X0C12-31-1999 @X0ETime: @X0C23:59:59");
  // Five colour codes take 20 of these characters, which leaves 63 visible columns.
  EXPECT_EQ(stamp.size(), 83u);
}

TEST(ScreenLines, EveryConfiguredLineKind) {
  const auto kBulletin = ScreenKind::kBulletin;
  const auto kLogon = ScreenKind::kLogon;
  // A title has 79 - 10 = 69 columns after its indent, so this one leaves no room for blanks and
  // the next one passes the edge.
  const std::string title69(69, 't');
  const std::string title70(70, 'u');
  struct Case {
    const char* what;
    // The captures are references, so whatever a row uses must be declared before the table and
    // outlive the loop.
    std::function<std::string()> line;
    std::string expected;
  };
  // Without its leading colour code a line is 79 wide. "NEW FILES" has 10 blanks before it and 79
  // - 10 - 9 = 60 after it; a 12-character entry has 20 before and 47 after. A bulletin title
  // repeats its colour code before the fill, even when the fill is empty, and that code does not
  // count in the width. Text that is too long loses its fill but is never cut. "NONE" must match
  // exactly to give the band, and colour texts are joined as they are, whatever their length.
  const Case cases[] = {
      {"rule", [&] { return rule_line(kBoard); }, "@X19" + std::string(79, '=')},
      {"band, bulletin", [&] { return band_line(kBoard, kBulletin); }, "@X1F" + blanks(79)},
      {"band, logon", [&] { return band_line(kBoard, kLogon); }, "@X1E" + blanks(79)},
      {"title, bulletin", [&] { return title_line(kBoard, kBulletin); },
       "@X1E" + blanks(10) + "NEW FILES@X1E" + blanks(60)},
      {"title, logon", [&] { return title_line(kBoard, kLogon); },
       "@X1E" + blanks(10) + "NEW FILES" + blanks(60)},
      {"empty title, bulletin", [&] { return title_line(titled(""), kBulletin); },
       "@X1E" + blanks(10) + "@X1E" + blanks(69)},
      {"empty title, logon", [&] { return title_line(titled(""), kLogon); },
       "@X1E" + blanks(10) + blanks(69)},
      {"title of 69, bulletin", [&] { return title_line(titled(title69), kBulletin); },
       "@X1E" + blanks(10) + title69 + "@X1E"},
      {"title of 69, logon", [&] { return title_line(titled(title69), kLogon); },
       "@X1E" + blanks(10) + title69},
      {"title of 70 is not cut", [&] { return title_line(titled(title70), kLogon); },
       "@X1E" + blanks(10) + title70},
      {"codes in a title count as characters",
       [&] { return title_line(titled("@X0CHOT"), kLogon); },
       "@X1E" + blanks(10) + "@X0CHOT" + blanks(62)},
      {"NONE gives the band, bulletin", [&] { return banner_line(titled("NONE"), kBulletin); },
       "@X1F" + blanks(79)},
      {"NONE gives the band, logon", [&] { return banner_line(titled("NONE"), kLogon); },
       "@X1E" + blanks(79)},
      {"none is a title", [&] { return banner_line(titled("none"), kBulletin); },
       "@X1E" + blanks(10) + "none@X1E" + blanks(65)},
      {"NONE with a blank is a title", [&] { return banner_line(titled("NONE "), kLogon); },
       "@X1E" + blanks(10) + "NONE " + blanks(64)},
      {"a title otherwise", [&] { return banner_line(kBoard, kLogon); },
       "@X1E" + blanks(10) + "NEW FILES" + blanks(60)},
      {"empty entry", [&] { return entry_row(kBoard, ""); }, "@X1B" + blanks(79)},
      {"entry of 1", [&] { return entry_row(kBoard, "A"); },
       "@X1B" + blanks(20) + "A" + blanks(58)},
      {"entry of 12", [&] { return entry_row(kBoard, "NEWFILES.ZIP"); },
       "@X1B" + blanks(20) + "NEWFILES.ZIP" + blanks(47)},
      {"entry of 59", [&] { return entry_row(kBoard, std::string(59, 'N')); },
       "@X1B" + blanks(20) + std::string(59, 'N')},
      {"entry of 60 is not cut", [&] { return entry_row(kBoard, std::string(60, 'M')); },
       "@X1B" + blanks(20) + std::string(60, 'M')},
      {"empty colours", [&] { return rule_line(colours("", "", "", "", "T")); },
       "@X" + std::string(79, '=')},
      {"empty background, logon band",
       [&] { return band_line(colours("", "9", "E", "B", "NONE"), kLogon); }, "@XE" + blanks(79)},
      {"empty background and title colour, bulletin title",
       [&] { return title_line(colours("", "9", "", "B", "T"), kBulletin); },
       "@X" + blanks(10) + "T@X" + blanks(68)},
      {"colour texts of several characters, rule",
       [&] { return rule_line(colours("12", "AB", "CD", "EF", "T")); },
       "@X12AB" + std::string(79, '=')},
      {"colour texts of several characters, bulletin band",
       [&] { return band_line(colours("12", "AB", "CD", "EF", "T"), kBulletin); },
       "@X12F" + blanks(79)},
      {"colour texts of several characters, entry",
       [&] { return entry_row(colours("12", "AB", "CD", "EF", "T"), "X"); },
       "@X12EF" + blanks(20) + "X" + blanks(58)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line(), c.expected) << c.what;
}

// Callers name the files, so a name must never act as a display code: each
// "@" that would open one becomes "?", and the row keeps its width.
TEST(ScreenLines, EntryNamesNeverOpenADisplayCode) {
  // The name fills the entry columns exactly, so a replacement that changed its length would show
  // in the row.
  const std::string long_name = std::string(50, 'N') + "@QOFF@ABC";  // 59 characters
  struct Case {
    std::string name;
    std::string shown;
  };
  // An "@X" code needs two hex digits: "@X7F" is changed, while "@X1" and "@X1G" stay. Other codes
  // need a closing "@" with text and no blank between, so "@@" and "@A B@" stay too. In
  // "@WAIT@@CLS@" the second "@" opens nothing, because another "@" follows it directly, and it is
  // kept.
  const Case cases[] = {
      {"@HANGUP@.ZIP", "?HANGUP@.ZIP"},
      {"@X0F@CLS@.TXT", "?X0F?CLS@.TXT"},
      {"@DELAY:99@.ARJ", "?DELAY:99@.ARJ"},
      {"@#-:@", "?#-:@"},
      {"ABC@X7F", "ABC?X7F"},
      // The "@" closing one code opens the next once the first is gone.
      {"@HANGUP@QOFF@", "?HANGUP?QOFF@"},
      {"@WAIT@@CLS@", "?WAIT@?CLS@"},
      {long_name, std::string(50, 'N') + "?QOFF@ABC"},
      // No code follows these "@"s: they stay.
      {"MAIL@HOME.TXT", "MAIL@HOME.TXT"},
      {"A@B.ZIP", "A@B.ZIP"},
      {"@.ZIP", "@.ZIP"},
      {"@@.ZIP", "@@.ZIP"},
      {"@X1", "@X1"},
      {"@X1G.ZIP", "@X1G.ZIP"},
      {"@A B@", "@A B@"},
  };
  for (const Case& c : cases) {
    // The sizes are unsigned, so the test comes before the subtraction; a name longer than 59
    // would otherwise wrap to a huge fill.
    const std::size_t fill = c.name.size() < 59 ? 59 - c.name.size() : 0;
    EXPECT_EQ(entry_row(kBoard, c.name), "@X1B" + blanks(20) + c.shown + blanks(fill)) << c.name;
  }
}

// A line longer than a string may be is run error 15; the fill counts too.
TEST(ScreenLines, LongestLineIsTheLongestString) {
  // A background of n characters makes a filled row of 2 + n + 1 + 79 characters, so 32,668 gives
  // 32,750 and 32,669 gives 32,751.
  const auto with_back = [](std::size_t n) {
    return colours(std::string(n, '1'), "9", "E", "B", "T");
  };
  struct Case {
    const char* what;
    std::function<void()> line;
    int number;
  };
  // Unfilled rows reach the limit through their text: 4 + 20 + 32,726 = 32,750 for an entry. A
  // bulletin title also carries its second colour code, 4 + 10 + 32,733 + 4 = 32,751, while a
  // logon title of 32,736 comes to 32,750 and passes.
  const Case cases[] = {
      {"entry row of 32,750", [] { entry_row(kBoard, std::string(32726, 'N')); }, 0},
      {"entry row of 32,751", [] { entry_row(kBoard, std::string(32727, 'N')); }, 15},
      {"filled entry row of 32,750", [&] { entry_row(with_back(32668), ""); }, 0},
      {"filled entry row of 32,751", [&] { entry_row(with_back(32669), "A"); }, 15},
      {"bulletin title of 32,751",
       [] { title_line(titled(std::string(32733, 't')), ScreenKind::kBulletin); }, 15},
      {"logon title of 32,750",
       [] { title_line(titled(std::string(32736, 't')), ScreenKind::kLogon); }, 0},
      {"rule of 32,751", [&] { rule_line(with_back(32669)); }, 15},
  };
  for (const Case& c : cases) EXPECT_EQ(test::run_error_of(c.line), c.number) << c.what;
}

}  // namespace
}  // namespace filescreens
