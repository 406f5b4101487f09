#include "runtime/error_numbers.h"

#include <iterator>

namespace filescreens {
namespace {

// The lookup reads only the number; the code is there for the compile-time check.
struct DosFailure {
  DosCode code;
  ErrorNumber number;
};

using N = ErrorNumber;
using D = DosCode;

// One row per code, in the order of the codes: the row of code c is row c.
constexpr DosFailure kDosFailures[] = {
    {D::kNoneReported, N::kInternalError},
    {D::kInvalidFunction, N::kAccessDenied},
    {D::kFileNotFound, N::kFileNotFound},
    {D::kPathNotFound, N::kPathNotFound},
    {D::kNoFreeHandle, N::kTooManyFiles},
    {D::kAccessDenied, N::kAccessDenied},
    {D::kInvalidHandle, N::kInternalError},
    {D::kMemoryBlocksDestroyed, N::kDamagedMemory},
    {D::kInsufficientMemory, N::kOutOfMemory},
    {D::kInvalidMemoryBlock, N::kDamagedMemory},
    {D::kInvalidEnvironment, N::kDamagedMemory},
    {D::kInvalidFormat, N::kInternalError},
    {D::kInvalidAccessCode, N::kInternalError},
    {D::kInvalidData, N::kInternalError},
    {D::kReserved, N::kDeviceUnavailable},
    {D::kInvalidDrive, N::kDeviceUnavailable},
    {D::kRemoveCurrentDirectory, N::kAccessDenied},
    {D::kNotSameDevice, N::kRenameAcrossDisks},
    {D::kNoMoreFiles, N::kFileNotFound},
    {D::kWriteProtected, N::kPermissionDenied},
    {D::kUnknownUnit, N::kDeviceUnavailable},
    {D::kDriveNotReady, N::kDiskNotReady},
    {D::kUnknownCommand, N::kInternalError},
    {D::kDataError, N::kDiskMediaError},
    {D::kBadRequestLength, N::kInternalError},
    {D::kSeekError, N::kDiskMediaError},
    {D::kUnknownMedia, N::kDiskMediaError},
    {D::kSectorNotFound, N::kDiskMediaError},
    {D::kOutOfPaper, N::kOutOfPaper},
    {D::kWriteFault, N::kDiskMediaError},
    {D::kReadFault, N::kDiskMediaError},
    {D::kGeneralFailure, N::kDeviceFailure},
    {D::kSharingViolation, N::kPermissionDenied},
    {D::kLockViolation, N::kPermissionDenied},
};
// The later codes that the platform gives for failures DOS had no code of
// its own for; every other higher code, and any negative one, is "any other".
constexpr DosFailure kLaterFailures[] = {
    {D::kDiskFull, N::kDiskFull},
    {D::kInvalidName, N::kBadFileName},
    {D::kNameTooLong, N::kBadFileName},
};
// Every higher code, and any negative one, is "any other".
constexpr ErrorNumber kOtherDosFailure = N::kAccessDenied;

constexpr bool rows_in_code_order() {
  for (std::size_t i = 0; i < std::size(kDosFailures); ++i) {
    // With the rows of codes 2 and 3 swapped, this fails at i = 2.
    if (static_cast<std::size_t>(kDosFailures[i].code) != i) return false;
  }
  return true;
}
// Only rows that are present are checked: a code added after 33 compiles without a row and gets
// kOtherDosFailure.
static_assert(rows_in_code_order(), "the row of DOS code c must be row c");

}  // namespace

ErrorNumber error_number_for(DosCode code) {
  const int index = static_cast<int>(code);
  if (index >= 0 && index < static_cast<int>(std::size(kDosFailures))) {
    return kDosFailures[index].number;
  }
  for (const DosFailure& later : kLaterFailures) {
    if (later.code == code) return later.number;
  }
  return kOtherDosFailure;
}

}  // namespace filescreens
