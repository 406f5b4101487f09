// A command's standard output: gathered in a buffer and written to its target
// (standard output or the file of a redirection) in large chunks, so that a
// long listing is never held whole.
#pragma once

#include <string>
#include <string_view>

#include "runtime/os.h"

namespace filescreens::cmd {

struct Output {
  os::Handle target = os::standard_output();
  std::string pending;  // not yet written
  bool failed = false;  // some of the output could not be written
};

// Appends bytes; once a chunk's worth waits, it is written to the target.
void put(Output& out, std::string_view bytes);
// Writes what waits and closes a redirection's file (standard output stays
// open); false when any of the output could not be written.
bool finish_output(Output& out);

}  // namespace filescreens::cmd
