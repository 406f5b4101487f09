// The points where a test build of the primitives takes a planned fault:
// each primitive that can fail begins with FILESCREENS_FAULT_POINT, and
// random_number with FILESCREENS_PINNED_RANDOM. In the programs' build both
// expand to nothing. Built with FILESCREENS_FAULT_POINTS (the test platform
// of CMakeLists.txt), they ask the plan that tests/support/fault_plan.h sets
// up: the call fails with the planned code, the break request is set at it,
// or the random number is the pinned one.
#pragma once

namespace filescreens::platform {

// The primitives that have a fault point, one for each overload set.
enum class Primitive {
  kOpenFile,
  kCreateNewFile,
  kReadFile,
  kReadFileAt,
  kWriteFile,
  kCopyData,
  kTruncateFile,
  kFileSize,
  kSyncFile,
  kCloseHandle,
  kProbe,
  kIdentify,
  kVisitDirectory,
  kReadDirectory,  // each read of a directory's entries after it is opened
  kCheckReadableDirectory,
  kRemoveDirectory,
  kDeleteEntry,
  kKeepFile,
  kRenameFile,
  kRunInterpreter,
  kLockCurrentDirectory,
};
constexpr int kPrimitiveCount = static_cast<int>(Primitive::kLockCurrentDirectory) + 1;

}  // namespace filescreens::platform

#ifdef FILESCREENS_FAULT_POINTS

#include <cstdint>
#include <optional>
#include <type_traits>

#include "platform/primitives.h"

namespace filescreens::platform {

// Counts the call of the primitive, sets the break request when the plan
// asks for it at this call, and gives the fault planned for the call (one
// that has not failed() when the call goes on as usual).
Fault planned_fault(Primitive primitive) noexcept;
// The number the plan pins the next random_number to, if any.
std::optional<std::uint64_t> pinned_random_number() noexcept;

// A planned fault as the result of the primitive that takes it: the fault
// itself, or an Outcome without a value (kNoHandle for a handle).
struct PlannedFailure {
  Fault fault;
  operator Fault() const { return fault; }
  template <typename T>
  operator Outcome<T>() const {
    if constexpr (std::is_same_v<T, Handle>) {
      return {kNoHandle, fault};
    } else {
      return {T{}, fault};
    }
  }
};

}  // namespace filescreens::platform

#define FILESCREENS_FAULT_POINT(primitive)                                                       \
  if (const ::filescreens::platform::Fault planned_ =                                            \
          ::filescreens::platform::planned_fault(::filescreens::platform::Primitive::primitive); \
      planned_.failed())                                                                         \
    return ::filescreens::platform::PlannedFailure {                                             \
      planned_                                                                                   \
    }
#define FILESCREENS_PINNED_RANDOM()                        \
  if (const std::optional<std::uint64_t> pinned_ =         \
          ::filescreens::platform::pinned_random_number()) \
  return *pinned_

#else

#define FILESCREENS_FAULT_POINT(primitive) static_cast<void>(0)
#define FILESCREENS_PINNED_RANDOM() static_cast<void>(0)

#endif
