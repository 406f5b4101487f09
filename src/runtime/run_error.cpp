/*
 * Both ways of raising end in one throw that copies the global location, so a step must set its
 * own before it calls anything that can fail.
 */
#include "runtime/run_error.h"

namespace filescreens {
namespace {

Location g_location = Location::kNone;

}  // namespace

void set_current_location(Location location) {
  g_location = location;
}

Location current_location() {
  return g_location;
}

void raise_run_error(ErrorNumber number, const FailedCall& call) {
  throw RunError{static_cast<std::int16_t>(number), static_cast<std::int32_t>(g_location), call};
}

void raise_dos_error(DosCode code, const FailedCall& call) {
  raise_run_error(error_number_for(code), call);
}

}  // namespace filescreens
