// The line in words after a report: every location of the README's table
// has a sentence of its own, and the number, the failing call and the
// configuration pick and fill its wording.
#include "runtime/error_sentences.h"

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace filescreens {
namespace {

const ReportContext kBoard = {
    "board.cfg",
    {"display", "NEWFILES.BBS", "LOGON.BBS", "filez", "New Files", "1", "B", "E", "F"}};

RunError error_at(int number, int location, const FailedCall& call = {}) {
  return {static_cast<std::int16_t>(number), static_cast<std::int32_t>(location), call};
}

// The locations of the README's table: its rows "| 100 | ...".
std::vector<int> readme_locations() {
  std::istringstream readme(test::read_bytes(test::kSourceDir + "/README.md"));
  std::vector<int> locations;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| location | what the run was doing |") {
      in_table = true;
    } else if (in_table && line.rfind("|--", 0) != 0) {
      if (line.rfind("| ", 0) != 0) break;
      locations.push_back(std::atoi(line.c_str() + 2));
    }
  }
  return locations;
}

// A failure the table words nowhere in particular (an I/O error) still says
// where the run was, and gives the system's reason.
TEST(ErrorSentences, EveryLocationOfTheReadmeHasItsOwn) {
  const std::vector<int> locations = readme_locations();
  ASSERT_GT(locations.size(), 20u);
  const std::string fallback = error_sentence(error_at(57, 0, {"", "Input/output error"}), kBoard);
  EXPECT_EQ(fallback, "the run failed: Input/output error");
  for (const int location : locations) {
    const std::string sentence =
        error_sentence(error_at(57, location, {"temp.dat", "Input/output error"}), kBoard);
    EXPECT_NE(sentence, fallback) << location;
    const std::string reason = ": Input/output error";
    ASSERT_GT(sentence.size(), reason.size()) << location;
    EXPECT_EQ(sentence.substr(sentence.size() - reason.size()), reason) << location;
  }
}

TEST(ErrorSentences, TheNumberAndTheCallPickTheWording) {
  struct Case {
    RunError error;
    std::string sentence;
  };
  const Case cases[] = {
      {error_at(76, 200), "the listed directory \"filez\" (line 4 of board.cfg) does not exist"},
      // A wording that says the cause leaves the system's reason out.
      {error_at(76, 200, {"filez", "No such file or directory"}),
       "the listed directory \"filez\" (line 4 of board.cfg) does not exist"},
      {error_at(75, 200, {"filez", "Permission denied"}),
       "the listed directory \"filez\" (line 4 of board.cfg) cannot be read: Permission denied"},
      {error_at(53, 101), "the configuration file \"board.cfg\" does not exist"},
      // The place of the installed interpreter is named where it is known.
      {error_at(5, 201, {"/opt/fs/libexec/filescreens/filescreens-cmd", ""}),
       "COMSPEC is not set, and there is no filescreens-cmd at "
       "\"/opt/fs/libexec/filescreens/filescreens-cmd\""},
      {error_at(5, 201), "COMSPEC is not set"},
      {error_at(53, 201, {"/no/cmd", "No such file or directory"}),
       "the command interpreter \"/no/cmd\" cannot be started: No such file or directory"},
      {error_at(75, 423, {"display\\NEWFILES.BBS", "Permission denied"}),
       "the bulletin cannot be published: \"display\\NEWFILES.BBS\" may not be written: "
       "Permission denied"},
      {error_at(61, 424),
       "the logon screen cannot be copied into the display directory \"display\" (line 1 of "
       "board.cfg): its disk is full"},
      {error_at(57, 9999, {"", "Input/output error"}), "the run failed: Input/output error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_sentence(c.error, kBoard), c.sentence)
        << c.error.number << " at " << c.error.location;
  }
}

// Control codes in a value are shown as the console shows them, never sent.
TEST(ErrorSentences, ValuesAreShownSafely) {
  ReportContext board = kBoard;
  board.config_file = "b\toard.cfg";
  board.config_lines[3] = "fi\x1bles";
  EXPECT_EQ(error_sentence(error_at(76, 200), board),
            "the listed directory \"fi\u2190les\" (line 4 of b\u25CBoard.cfg) does not exist");
}

// The configuration reader notes what the sentences name.
TEST(ErrorSentences, TheContextIsWhatTheReaderNoted) {
  note_config_file("x.cfg");
  note_config_lines({"d", "b", "l", "area"});
  EXPECT_EQ(error_sentence(error_at(76, 200)),
            "the listed directory \"area\" (line 4 of x.cfg) does not exist");
  note_config_file("y.cfg");
  EXPECT_EQ(report_context().config_lines.size(), 0u);
}

}  // namespace
}  // namespace filescreens
