// The nine-line configuration file: one value per line, identified only by
// its position, each cleaned of the LF and CR bytes at its ends.
#pragma once

#include <string>

namespace filescreens {

// The marker that leaves a screen or the banner title out.
inline const std::string kNoneMarker = "NONE";

struct Config {
  std::string display_dir;
  std::string bulletin_file;
  std::string logon_file;
  std::string listed_dir;
  std::string banner_title;
  std::string back_color;
  std::string rule_color;
  std::string title_color;
  std::string entry_color;
};

// Reads the file named by path. A file that holds no CR at all (written by a
// host editor) has LF line ends. Fewer than nine lines is run error 62.
Config read_config(const std::string& path);

}  // namespace filescreens
