// The plan of faults for the tests that link the test platform
// (filescreens_tests on POSIX hosts): which call of a primitive fails and
// with which code, at which call the break request is set, and which
// numbers random_number gives. The primitives ask it at their fault points
// (platform/fault_points.h). A child process runs the programs' own build
// and knows nothing of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos_code.h"
#include "platform/fault_points.h"

namespace filescreens::test {

using platform::Primitive;

// Whether a planned fault takes the one call or that call and every later one.
enum class Calls { kThatOne, kThatAndLater };

// The plan of one test: nothing is planned, every count is zero and no break
// is requested when it starts and again when it goes out of scope. The
// functions below plan within it; calls are counted from its start.
struct FaultPlan {
  FaultPlan();
  ~FaultPlan();
  FaultPlan(const FaultPlan&) = delete;
  FaultPlan& operator=(const FaultPlan&) = delete;
};

// The nth call of the primitive (counting from 1) fails with the code and
// does nothing else; close_handle's fails after closing, as a failing close
// closes all the same.
void fail_call(Primitive primitive, int nth, DosCode code, Calls calls = Calls::kThatOne);
// The break request is set at the nth call of the primitive, as the
// interrupt key sets it, and the call then goes on as usual.
void break_at_call(Primitive primitive, int nth);
// The next calls of random_number give these numbers in turn; the host's
// random source follows.
void pin_random_numbers(const std::vector<std::uint64_t>& numbers);
// The calls of the primitive so far, the failed ones included.
int calls_of(Primitive primitive);

}  // namespace filescreens::test
