#include "cmd/command_line.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "cmd/dir_command.h"
#include "runtime/commands.h"

namespace filescreens::cmd {
namespace {

// A word as the tests write it: "/" in front marks a switch.
std::vector<std::string> shown(const std::vector<Word>& words) {
  std::vector<std::string> texts;
  for (const Word& word : words) texts.push_back((word.is_switch ? "switch:" : "") + word.text);
  return texts;
}

// A redirection as it is written: ">name", ">>name", "2>name", "2>>name" or "2>&1".
std::vector<std::string> shown(const std::vector<Redirect>& redirects) {
  std::vector<std::string> texts;
  for (const Redirect& r : redirects) {
    const std::string handle = r.stream == Stream::kMessages ? "2" : "";
    texts.push_back(r.to_output ? "2>&1" : handle + (r.append ? ">>" : ">") + r.target);
  }
  return texts;
}

TEST(CommandLine, Splitting) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
    std::vector<std::string> redirects;  // as shown() writes them
  };
  const Case cases[] = {
      {"DIR files /B /O > temp.dat", {"DIR", "files", "switch:/B", "switch:/O"}, {">temp.dat"}},
      {"DIR  /B /O > temp.dat", {"DIR", "switch:/B", "switch:/O"}, {">temp.dat"}},
      {"  DIR\tfiles  ", {"DIR", "files"}, {}},
      {"DIR x>out.dat", {"DIR", "x"}, {">out.dat"}},
      {"DIR x >>out.dat", {"DIR", "x"}, {">>out.dat"}},
      {"DIR a > one > two", {"DIR", "a"}, {">one", ">two"}},
      // Quotes group and are removed; a word may mix quoted and plain pieces.
      {"DIR \"/srv/bbs gen\"\\NEWFILES.BBS", {"DIR", "/srv/bbs gen\\NEWFILES.BBS"}, {}},
      {"DIR \"x > evil & echo hi > pwned\" /B",
       {"DIR", "x > evil & echo hi > pwned", "switch:/B"},
       {}},
      {"DIR ab\"c d\"e", {"DIR", "abc de"}, {}},
      {"DIR \"\"", {"DIR", ""}, {}},
      {"DIR \"unclosed | x", {"DIR", "unclosed | x"}, {}},
      // Only an unquoted "/" at the start of a word makes a switch.
      {"DIR \"/B\" a/B", {"DIR", "/B", "a/B"}, {}},
      {"DIR x > \"/tmp/out file\"", {"DIR", "x"}, {">/tmp/out file"}},
      // ",", ";" and "=" end a word as a blank does, unless quoted; a run of
      // separators makes no empty word.
      {"DIR a,b /B /O", {"DIR", "a", "b", "switch:/B", "switch:/O"}, {}},
      {"IF EXIST a,b.txt DEL a,b.txt", {"IF", "EXIST", "a", "b.txt", "DEL", "a", "b.txt"}, {}},
      {"DIR;files=x", {"DIR", "files", "x"}, {}},
      {"DIR ,;= files\t,", {"DIR", "files"}, {}},
      {"DIR a,/B", {"DIR", "a", "switch:/B"}, {}},
      {"DIR \"a,b;c=d\" /B", {"DIR", "a,b;c=d", "switch:/B"}, {}},
      {"DIR x>a,b", {"DIR", "x", "b"}, {">a"}},
      {"DIR x>\"a,b\"", {"DIR", "x"}, {">a,b"}},
      // No expansion of any kind.
      {"DIR %PATH% !x! ^a (b) $HOME ~", {"DIR", "%PATH%", "!x!", "^a", "(b)", "$HOME", "~"}, {}},
      {"", {}, {}},
      // Handle 1 is the output, 2 the messages, with or without blanks.
      {"DEL old.tmp 2>NUL", {"DEL", "old.tmp"}, {"2>NUL"}},
      {"DIR . /B /O > l.txt 2> NUL", {"DIR", ".", "switch:/B", "switch:/O"}, {">l.txt", "2>NUL"}},
      {"DEL x 2>>e.log", {"DEL", "x"}, {"2>>e.log"}},
      {"DIR x 1>out 1>> more", {"DIR", "x"}, {">out", ">>more"}},
      {"2>e DIR\t2>\"a b\"", {"DIR"}, {"2>e", "2>a b"}},
      {"DIR x > out 2>&1", {"DIR", "x"}, {">out", "2>&1"}},
      {"DIR x 2>&1>out", {"DIR", "x"}, {"2>&1", ">out"}},
      {"DIR x 2>&12>e", {"DIR", "x"}, {"2>&1", "2>e"}},
      // A handle number only begins a word after a blank: elsewhere the digit
      // is part of a word and the output is redirected.
      {"DIR 2 > e", {"DIR", "2"}, {">e"}},
      {"DIR a2>x 12>y", {"DIR", "a2", "12"}, {">x", ">y"}},
      {"DIR x,2>e \"2\">f", {"DIR", "x", "2", "2"}, {">e", ">f"}},
      {"DIR x 2>e2>f", {"DIR", "x"}, {"2>e2", ">f"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = split_command(c.text);
    EXPECT_EQ(shown(line.words), c.words) << c.text;
    EXPECT_EQ(shown(line.redirects), c.redirects) << c.text;
  }
}

// Whatever a configuration value holds, the name the tool quotes for a
// command reaches the command as that one name.
TEST(CommandLine, ALiteralNameIsOneWord) {
  const char* values[] = {
      "files",
      "a,b",
      "a;b",
      "a=b",
      "x , y",
      "/srv/bbs gen",
      "x > evil & echo hi > pwned",
      "C:\\BOARD\\A=B;C,D\\",
      "a|b<c",
      "%PATH%",
      "=",
      ",",
      "2",
      "2>&1",
  };
  for (const std::string value : values) {
    const CommandLine line = split_command("DIR " + literal_name(value) + " /B /O > temp.dat");
    EXPECT_EQ(shown(line.words), (std::vector<std::string>{"DIR", value, "switch:/B", "switch:/O"}))
        << value;
    ASSERT_EQ(line.redirects.size(), 1u) << value;
    EXPECT_EQ(line.redirects[0].target, "temp.dat") << value;
  }
}

TEST(CommandLine, RefusedLines) {
  const std::string syntax = "The syntax of the command is incorrect.";
  const std::string ampersand = "The operator & is not supported.";
  const std::string bad_name = "The filename, directory name, or volume label syntax is incorrect.";
  using namespace std::string_literals;
  const std::pair<std::string, std::string> refused[] = {
      {"DIR | more", "The operator | is not supported."},
      {"DIR & echo hi", ampersand},
      {"DIR < in.txt", "The operator < is not supported."},
      {"DIR x&&y", ampersand},
      {"DIR > ", syntax},
      {"DIR > > x", syntax},
      {"DIR >", syntax},
      {"DIR 2>", syntax},
      {"DIR 2> > x", syntax},
      {"DIR > 2>x", syntax},
      {"DIR 2>&1 2>", syntax},
      {"DIR 3>x", "The operator 3> is not supported."},
      {"DIR 0> x", "The operator 0> is not supported."},
      {"DIR 9>>x", "The operator 9> is not supported."},
      {"DIR x 1>&2", ampersand},
      {"DIR x >&2", ampersand},
      {"DIR x 2>&x", ampersand},
      {"DIR x 2>& 1", ampersand},
      {"DIR x 2>>&1", ampersand},
      // A NUL byte, wherever it stands, before the line's other faults.
      {"DIR d\0x"s, bad_name},
      {"DIR \"a\0b\" /B"s, bad_name},
      {"DIR /B\0 a"s, bad_name},
      {"DIR a > o\0x"s, bad_name},
      {"DIR a 2>\0"s, bad_name},
      {"DIR | a\0"s, bad_name},
  };
  for (const auto& [text, message] : refused) {
    try {
      split_command(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(failure.message, message) << text;
    }
  }
}

TEST(CommandLine, SwitchLetters) {
  EXPECT_EQ(switch_letters(Word{"/b/O", true}), (std::vector<std::string>{"B", "O"}));
  EXPECT_EQ(switch_letters(Word{"/on", true}), (std::vector<std::string>{"ON"}));
}

TEST(DirCommand, DisplayNames) {
  struct Case {
    std::string host;
    std::string shown;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"\xC3\x84pfel", "\x8Epfel"},      // UTF-8 A-umlaut is CP437 0x8E
      {"caf\xC3\xA9", "caf\x82"},        // e-acute
      {"\xE2\x82\xAC.txt", "?.txt"},     // the euro sign is not in CP437
      {"\xE2\x96\x91", "\xB0"},          // light shade
      {"\xFF\xFE.dat", "\xFF\xFE.dat"},  // not UTF-8: byte for byte
      {"\x84\xC3\x84", "\x84\xC3\x84"},  // not UTF-8 as a whole: unchanged
      {"a\rb\nc\x1a", "a?b?c?"},         // control bytes never break a line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_name(c.host), c.shown) << testing::PrintToString(c.host);
  }
}

}  // namespace
}  // namespace filescreens::cmd
