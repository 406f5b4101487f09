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

// One line of the file: the name that --check and the documents give it, its
// line number, a few words on what it holds, and its member of Config.
struct ConfigField {
  const char* name;
  int line;
  const char* what;
  std::string Config::*value;
};

constexpr int kConfigLines = 9;

// The nine lines in file order: line N is kConfigFields[N - 1].
inline constexpr ConfigField kConfigFields[kConfigLines] = {
    {"display_dir", 1, "the display directory the screens are published to", &Config::display_dir},
    {"bulletin_file", 2, "the bulletin's file name, or NONE", &Config::bulletin_file},
    {"logon_file", 3, "the logon screen's file name, or NONE", &Config::logon_file},
    {"listed_dir", 4, "the file directory whose names are listed", &Config::listed_dir},
    {"banner_title", 5, "the banner's title, or NONE for a plain band", &Config::banner_title},
    {"back_color", 6, "the background colour of the coloured lines", &Config::back_color},
    {"rule_color", 7, "the foreground colour of the rules", &Config::rule_color},
    {"title_color", 8, "the foreground colour of the title", &Config::title_color},
    {"entry_color", 9, "the foreground colour of the listed names", &Config::entry_color},
};

// The line that holds a member of Config.
constexpr int line_of(std::string Config::*value) {
  for (const ConfigField& field : kConfigFields) {
    if (field.value == value) return field.line;
  }
  return 0;
}

// Reads the file named by path. A file that holds no CR at all (written by a
// host editor) has LF line ends. Fewer than nine lines is run error 62.
Config read_config(const std::string& path);

}  // namespace filescreens
