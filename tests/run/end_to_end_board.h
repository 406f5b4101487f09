// The board of the end-to-end tests: a staging directory with its
// configuration, file area and display directory, and a run of the tool in it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace filescreens::end_to_end {

using test::ChildResult;
using test::crlf_lines;
using test::file_exists;
using test::kFilescreens;
using test::kInterpreter;
using test::kSourceDir;
using test::list_names;
using test::read_bytes;
using test::run_child;
using test::TempDir;
using test::write_bytes;
using Names = std::vector<std::string>;

inline const std::string kReading = "Reading Configuration File: board.cfg\n";
inline const std::string kBulletinMessage = "\n\nWriting New Bulletin\n";
inline const std::string kLogonMessage = "\n\nWriting New Logon Screen\n";

// A board: the staging directory (the run's current directory) holding
// board.cfg, the file area files/ and the display directory display/.
struct Board {
  explicit Board(const std::string& bulletin_file = "NEWFILES.BBS",
                 const std::string& logon_file = "LOGON.BBS",
                 const std::string& display_dir = "display") {
    write_bytes(dir / "board.cfg", display_dir + "\r\n" + bulletin_file + "\r\n" + logon_file +
                                       "\r\nfiles\r\nNEW FILES\r\n1\r\n9\r\nE\r\nB\r\n");
    test::make_directory(dir / "files");
    test::make_directory(dir / "display");
  }
  std::string operator/(const std::string& name) const { return dir / name; }
  void add_files(const Names& names) const {
    for (const std::string& name : names) write_bytes(dir / ("files/" + name), "data");
  }
  ChildResult run(const std::map<std::string, std::optional<std::string>>& env = {}) const {
    std::map<std::string, std::optional<std::string>> all = {{"COMSPEC", test::kComspec}};
    for (const auto& [name, value] : env) all[name] = value;
    return run_child({kFilescreens, "board.cfg"}, {dir.path, all, ""});
  }
  TempDir dir;
};

// The bulletin fixture of three names, with the stamp line of the run.
inline std::vector<std::string> expected_bulletin(const std::string& stamp) {
  std::vector<std::string> lines =
      crlf_lines(read_bytes(kSourceDir + "/tests/screens/three_names_bulletin.bbs"));
  lines.at(1) = stamp;
  return lines;
}

}  // namespace filescreens::end_to_end
