// The DOS-style error codes that every failure of the host is turned into,
// once, in the platform file that met it. They are the codes DOS itself
// gives (1 to 34), plus the few later ones that a failure of ours needs.
#pragma once

namespace filescreens {

// A Windows error code 1 to 34 is the same number already, so any int may be
// cast to a DosCode (codes above 33 that are not named here all mean "any
// other").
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
  kDiskFull = 39,      // no room left for the data (a full disk, a quota, a size limit)
  kFileExists = 80,    // a new file's name is taken
  kInvalidName = 123,  // a name the host cannot hold at all (a NUL byte in it)
  kNameTooLong = 206,  // a name, or one of its components, longer than the host takes
};

}  // namespace filescreens
