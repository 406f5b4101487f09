/*
 * Makes one checked write and turns its failure into a line on standard error and false, leaving
 * the exit to the caller.
 */
#include "runtime/standard_output.h"

#include <cstdio>

#include "runtime/os.h"

namespace filescreens {

bool write_standard_output(const std::string& program, std::string_view bytes) {
  std::string reason;
  if (os::try_write_file(os::standard_output(), bytes.data(), bytes.size(), reason)) return true;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program.c_str(), reason.c_str());
  return false;
}

}  // namespace filescreens
