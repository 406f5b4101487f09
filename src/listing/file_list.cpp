#include "listing/file_list.h"

namespace filescreens {

bool build_file_list(const std::string&, const IndexNames&) { return true; }

}  // namespace filescreens
