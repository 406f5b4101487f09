// Publishing: the staging directory (the current directory) is cleared of old
// screens, stale screens leave the display directory when nothing is listed,
// the work files are removed and the new screens are copied into place.
// Only staged screens (is_staged_screen) are ever deleted or copied.
#pragma once

#include <string>

namespace filescreens {

// True for a configured screen name that this tool stages and publishes: not
// "NONE", a plain file name with the extension BBS in any case, no wildcard.
bool is_staged_screen(const std::string& name);

// The interpreter command that deletes display_dir\name if it exists; the
// joined path stands as one literal name (run error 64 when it cannot, or
// when display_dir is empty).
std::string stale_screen_command(const std::string& display_dir, const std::string& name);

// Deletes each staged screen name found as a normal file in the current
// directory, then a temp.dat or temp2.dat there that is not a plain file.
void clear_staging(const std::string& bulletin_file, const std::string& logon_file);
// Deletes the empty temp2.dat, then has the interpreter delete each staged
// screen from display_dir.
void remove_stale_screens(const std::string& display_dir, const std::string& bulletin_file,
                          const std::string& logon_file);
// Deletes temp.dat and temp2.dat where they are present; every run ends so.
void remove_work_files();
// Replaces the staged screens of display_dir with the ones just written:
// each is copied into a temporary file of its own, and only when every copy
// succeeded are they renamed into place, one right after the other (a caller
// sees an old screen or a new one, never a part). An old screen that the
// system would refuse to replace stops the run before anything is written
// there; a failed copy is a run error and leaves the old screens whole; a
// logon screen whose rename fails after the bulletin's takes the new bulletin
// back (the old one was kept under a hidden name), so the run error leaves the
// old pair. A pending break ends the run before anything is copied or
// renamed. Temporary files and kept old screens of a published screen older
// than 10 minutes are removed.
void publish_screens(const std::string& display_dir, const std::string& bulletin_file,
                     const std::string& logon_file);

}  // namespace filescreens
