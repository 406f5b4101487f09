#include "platform/dos_pattern.h"

#include <gtest/gtest.h>

namespace filescreens {
namespace {

TEST(DosPattern, NameMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      // Plain names match only themselves (letter case: see the _posix and
      // _windows tests of names).
      {"temp.dat", "temp.dat", true},
      {"temp.dat", "temp.dat2", false},
      // "*" and "*.*" match every name, with or without an extension.
      {"*", "README", true},
      {"*", "a.b.c", true},
      {"*.*", "README", true},
      {"*.*", "x.txt", true},
      // Wildcard patterns ignore letter case.
      {"*.bbs", "NEWFILES.BBS", true},
      {"*.BBS", "logon.Bbs", true},
      {"new*.bbs", "NEWFILES.bbs", true},
      {"*.bbs", "NEWFILES.BBX", false},
      // Only a to z: bytes above 0x7F stay, so UTF-8 "\xC3\xA4" is not "\xC3\xA5".
      {"?\xC3\xA4.txt", "x\xC3\xA5.txt", false},
      {"?\xC3\xA4.txt", "X\xC3\xA4.TXT", true},
      // "*" stands for the rest of its part; what follows it there is ignored.
      {"a*z.txt", "abc.txt", true},
      {"a*.t*", "abc.tmp", true},
      // "?" is one character, or none at the end of a part.
      {"file?.txt", "file1.txt", true},
      {"file?.txt", "file.txt", true},
      {"file?.txt", "file12.txt", false},
      {"a?c", "ac", false},
      {"??.dat", "A.DAT", true},
      {"x.???", "x.c", true},
      {"x.???", "x.html", false},
      // The extension is what follows the last dot.
      {"*.gz", "archive.tar.gz", true},
      {"*.tar", "archive.tar.gz", false},
      // A pattern without a dot matches names without an extension only.
      {"file?", "file1", true},
      {"file?", "file1.txt", false},
      {"*.", "README", true},
      {"*.", "x.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(DosPattern, Splitting) {
  struct Case {
    const char* pattern;
    const char* dir;
    const char* name;
  };
  const Case cases[] = {
      {"temp.dat", "", "temp.dat"},
      {"files\\*.txt", "files\\", "*.txt"},
      {"C:\\BOARD\\GEN\\NEWFILES.BBS", "C:\\BOARD\\GEN\\", "NEWFILES.BBS"},
      {"/srv/bbs/x.dat", "/srv/bbs/", "x.dat"},
      {"/srv/bbs\\x.dat", "/srv/bbs\\", "x.dat"},
      {"files\\", "files\\", "*.*"},
      {"files/", "files/", "*.*"},
      {"A:", "A:\\", "*.*"},
      {"C:x.dat", "", "C:x.dat"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const PatternParts parts = split_pattern(c.pattern);
    EXPECT_EQ(parts.dir, c.dir) << c.pattern;
    EXPECT_EQ(parts.name, c.name) << c.pattern;
  }
}

}  // namespace
}  // namespace filescreens
