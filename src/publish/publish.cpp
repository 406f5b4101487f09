#include "publish/publish.h"

namespace filescreens {

bool is_staged_screen(const std::string&) { return false; }
void clear_staging(const std::string&, const std::string&) {}
void remove_stale_screens(const std::string&, const std::string&, const std::string&) {}
void finish_run(bool, const std::string&, const std::string&, const std::string&) {}

}  // namespace filescreens
