// The filtered list: the configured directory listed by the command
// interpreter into temp.dat, its names upper-cased into temp2.dat with the
// board's own index files left out.
#pragma once

#include <array>
#include <string>

namespace filescreens {

using IndexNames = std::array<std::string, 4>;

inline const IndexNames kIndexNames = {"FILES.LST", "FILES.IDX", "FILES.BK$", "FILES.BAK"};

// Leaves temp2.dat in the current directory; true when it holds no byte.
bool build_file_list(const std::string& listed_dir, const IndexNames& index_names);

}  // namespace filescreens
