// Test helper: the number of the run error an operation raises (0 for none).
#pragma once

#include <functional>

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

}  // namespace filescreens::test
