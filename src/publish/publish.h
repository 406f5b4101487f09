// Publishing: the staging directory (the current directory) is cleared of old
// screens, stale screens leave the display directory when nothing is listed,
// the work files are removed and the new screens are copied into place.
#pragma once

#include <string>

namespace filescreens {

// True for a configured screen name that this tool stages and publishes: not
// "NONE", a plain file name with the extension BBS in any case, no wildcard.
bool is_staged_screen(const std::string& name);

void clear_staging(const std::string& bulletin_file, const std::string& logon_file);
void remove_stale_screens(const std::string& display_dir, const std::string& bulletin_file,
                          const std::string& logon_file);
void finish_run(bool no_config, const std::string& display_dir, const std::string& bulletin_file,
                const std::string& logon_file);

}  // namespace filescreens
