// The exit statuses that the three programs share. filescreens-cmd says with
// them how a command ended, and the tool reads them so; each is the number
// of the tool's run error of the same meaning (runtime/error_numbers.h
// checks that they agree).
#pragma once

namespace filescreens {

// The command was done.
constexpr int kCommandDone = 0;
// DIR found nothing to list ("File Not Found"): the file-not-found number.
constexpr int kNothingListed = 53;
// A program's output could not be written whole (a full disk, say): the
// disk-full number. Any other status of filescreens-cmd follows a message
// of a failure.
constexpr int kOutputNotWritten = 61;

}  // namespace filescreens
