// Checking a configuration before it runs (filescreens --check): the nine
// values as a run reads them, made visible, and what the run would do wrong
// or trip on. A check runs no command and writes or deletes nothing.
#pragma once

#include <string>
#include <vector>

#include "config/config.h"

namespace filescreens {

// One thing a run of the configuration would do wrong or trip on.
struct Finding {
  int line;  // 1 to 9, the line of the value it is about
  std::string text;
};

// The value between "[" and "]", each blank shown as "␣", each control byte
// as its control picture ("␉" for a tab, "␀" for NUL); valid UTF-8 stands as
// itself and every other byte as its CP437 glyph.
std::string visible_value(const std::string& value);

// What the values alone say (no disk is asked), in line order.
std::vector<Finding> value_findings(const Config& config);
// What the directories and published screens the values name say, each
// probed without being changed, in line order.
std::vector<Finding> disk_findings(const Config& config);

// The check's report: the file, each value by line number and name, then
// the findings or "Nothing flagged.".
std::string check_report(const std::string& path, const Config& config,
                         const std::vector<Finding>& findings);

// Reads the configuration as a run does (with the same run errors), prints
// the report on standard output and returns 0 when nothing was flagged, 1
// otherwise.
int check_configuration(const std::string& path);

}  // namespace filescreens
