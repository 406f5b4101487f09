// The filtered list: the configured directory listed by the command
// interpreter into temp.dat, its names upper-cased into temp2.dat with the
// board's own index files left out.
#pragma once

#include <string>

namespace filescreens {

// The run's two work files in the staging directory: the interpreter's
// listing, and the filtered list that the screens are written from.
inline const std::string kRawList = "temp.dat";
inline const std::string kFilteredList = "temp2.dat";

// True for either work-file name in any letter case: a screen under one of
// them would read back its own lines or be deleted by the run that wrote it.
bool is_work_file(const std::string& name);

// Leaves temp2.dat in the current directory; true when it holds no byte.
// The board's index files FILES.LST, FILES.IDX, FILES.BK$ and FILES.BAK are
// left out of it.
bool build_file_list(const std::string& listed_dir);

}  // namespace filescreens
