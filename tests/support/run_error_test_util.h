// Test helpers: the number of the run error an operation raises (0 for none),
// and the number with its location.
#pragma once

#include <functional>
#include <utility>

#include "runtime/run_error.h"

namespace filescreens::test {

inline int run_error_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.number;
  }
  return 0;
}

// The run error an operation raises, with its location (0, 0 for none).
inline std::pair<int, int> error_and_location(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return {error.number, error.location};
  }
  return {0, 0};
}

}  // namespace filescreens::test
