// The board of the --check tests: a temporary staging directory holding a
// configuration, a file area and a display directory.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace filescreens::test {

// A board in a temporary staging directory, with leftovers a run would
// remove (the work files, an old staged screen), for checks that must not.
struct CheckBoard {
  explicit CheckBoard(const std::string& config) {
    write_bytes(dir / "board.cfg", config);
    make_directory(dir / "files");
    make_directory(dir / "display");
    write_bytes(dir / "files/GAME.ZIP", "data");
    write_bytes(dir / "display/NEWFILES.BBS", "old");
    for (const char* left : {"temp.dat", "temp2.dat", "NEWFILES.BBS"}) write_bytes(dir / left, "x");
  }
  std::string operator/(const std::string& name) const { return dir / name; }
  std::vector<std::vector<std::string>> contents() const {
    return {list_names(dir.path), list_names(dir / "display"), list_names(dir / "files")};
  }
  // Without COMSPEC: a check that ran a command would stop with error 5.
  ChildResult check(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {kFilescreens};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, {dir.path, {{"COMSPEC", std::nullopt}}, ""});
  }
  TempDir dir;
};

// A configuration of the good values with the two directories given.
inline std::string config_text(const std::string& display_dir, const std::string& listed_dir) {
  return display_dir + "\r\nNEWFILES.BBS\r\nLOGON.BBS\r\n" + listed_dir +
         "\r\nNew Files\r\n1\r\nB\r\nE\r\nF\r\n";
}

}  // namespace filescreens::test
