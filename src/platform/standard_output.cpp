/*
 * Passes the bytes with their explicit size to one write_file call, so embedded zero bytes don't
 * cut the output short.
 */
#include "platform/standard_output.h"

#include <cstdio>

#include "platform/primitives.h"

namespace filescreens {

bool write_standard_output(const std::string& program, std::string_view bytes) {
  const platform::Fault fault =
      platform::write_file(platform::standard_output(), bytes.data(), bytes.size());
  if (!fault.failed()) return true;
  // The message goes to stderr, since standard output is what just failed.
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program.c_str(),
               platform::library_reason(fault).c_str());
  return false;
}

}  // namespace filescreens
