#include "runtime/run_error.h"

#include <iterator>

namespace filescreens {
namespace {

Location g_location = Location::kNone;

// Error numbers for the DOS-style error codes 0 to 33; every higher code is 75.
constexpr int kDosErrorNumbers[] = {
    51, 75, 53, 76, 67, 75, 51, 241, 7,  241, 241, 51, 51, 51, 68, 68, 75,
    74, 53, 70, 68, 71, 51, 72, 51,  72, 72,  72,  27, 72, 72, 57, 70, 70,
};
constexpr int kOtherDosErrorNumber = 75;

}  // namespace

void at(Location location) {
  g_location = location;
}

Location current_location() {
  return g_location;
}

void raise_run_error(int number) {
  throw RunError{static_cast<std::int16_t>(number), static_cast<std::int32_t>(g_location)};
}

int error_number_for_dos_code(int dos_code) {
  if (dos_code < 0 || dos_code >= static_cast<int>(std::size(kDosErrorNumbers))) {
    return kOtherDosErrorNumber;
  }
  return kDosErrorNumbers[dos_code];
}

void raise_dos_error(int dos_code) {
  raise_run_error(error_number_for_dos_code(dos_code));
}

}  // namespace filescreens
