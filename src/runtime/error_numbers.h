// The numbers a run error carries, the DOS-style codes that operating-system
// failures are first turned into, and the one table from a code to a number.
// Both are enum classes, so a code can never stand where a number is meant.
#pragma once

#include <cstdint>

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

// The DOS-style error codes. Each platform turns its own failures into these
// in one place; a Windows error code 1 to 34 is the same number already, so
// any int may be cast to a DosCode (codes above 33 all mean "any other").
enum class DosCode : int {
  kNoneReported = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kNoFreeHandle = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kMemoryBlocksDestroyed = 7,
  kInsufficientMemory = 8,
  kInvalidMemoryBlock = 9,
  kInvalidEnvironment = 10,
  kInvalidFormat = 11,
  kInvalidAccessCode = 12,
  kInvalidData = 13,
  kReserved = 14,
  kInvalidDrive = 15,
  kRemoveCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kUnknownUnit = 20,
  kDriveNotReady = 21,
  kUnknownCommand = 22,
  kDataError = 23,
  kBadRequestLength = 24,
  kSeekError = 25,
  kUnknownMedia = 26,
  kSectorNotFound = 27,
  kOutOfPaper = 28,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kLockViolation = 33,
};

// The error number for a DOS-style code (the DOS failure table).
ErrorNumber error_number_for(DosCode code);

}  // namespace filescreens
