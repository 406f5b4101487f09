#include "runtime/commands.h"

namespace filescreens {

void run_command(const std::string&) {}
std::string first_match(const std::string&, int) { return ""; }
void delete_matching(const std::string&) {}
std::string literal_name(const std::string& value) { return value; }

}  // namespace filescreens
