// The configuration of the screen writer tests: a board whose screens are
// the given files, the same other values in every test.
#pragma once

#include <string>

#include "config/config.h"

namespace filescreens::test {

inline Config board(const std::string& bulletin_file, const std::string& logon_file) {
  Config config;
  config.display_dir = "display";
  config.bulletin_file = bulletin_file;
  config.logon_file = logon_file;
  config.listed_dir = "files";
  config.banner_title = "NEW FILES";
  config.back_color = "1";
  config.rule_color = "9";
  config.title_color = "E";
  config.entry_color = "B";
  return config;
}

}  // namespace filescreens::test
