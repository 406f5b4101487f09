// The numbers a run error carries, and the one table from a DOS-style code
// (platform/dos_code.h) to a number. Both are enum classes, so a code can
// never stand where a number is meant.
#pragma once

#include <cstdint>

#include "platform/dos_code.h"
#include "platform/exit_statuses.h"

namespace filescreens {

// The error numbers a run can end with; the report and the exit status show them.
enum class ErrorNumber : std::int16_t {
  kInvalidCall = 5,  // COMSPEC missing, an empty delete pattern, a bad argument
  kOutOfMemory = 7,
  kTextTooLong = 15,  // a text value beyond 32,750 bytes
  kOutOfPaper = 27,
  kInternalError = 51,
  kBadFileNumber = 52,  // a file number that is not open
  kFileNotFound = 53,
  kBadFileMode = 54,      // reading a file open for writing, or the reverse
  kFileAlreadyOpen = 55,  // opening a file number that is open already
  kDeviceFailure = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,  // write-protected, or locked by another program
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kRenameAcrossDisks = 74,
  kAccessDenied = 75,
  kPathNotFound = 76,
  kDamagedMemory = 241,  // the system's memory blocks or environment damaged
};

static_assert(kNothingListed == static_cast<int>(ErrorNumber::kFileNotFound));
static_assert(kOutputNotWritten == static_cast<int>(ErrorNumber::kDiskFull));

// The error number for a DOS-style code (the DOS failure table).
ErrorNumber error_number_for(DosCode code);

}  // namespace filescreens
