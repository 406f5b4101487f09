#include "runtime/error_sentences.h"

#include "runtime/console.h"
#include "runtime/os.h"

namespace filescreens {
namespace {

// Whether the system's reason follows the wording. A wording that says the
// cause itself ("does not exist", "the disk is full") leaves it out.
enum class Reason { kShown, kLeftOut };

// Stands for every number that has no wording of its own at a location.
constexpr ErrorNumber kOtherwise = static_cast<ErrorNumber>(0);

// One wording of a location's sentence. In the text, {file} is the
// configuration file's path, {1} to {9} the value of that line followed by
// "(line N of FILE)", {name} the name the failing call was given and
// {staging} the staging directory, each quoted. A wording with {name} is
// used only when the call named something, and one with a required reason
// only when the call failed for that reason; the next matching row is tried
// otherwise.
struct Wording {
  Location location;
  ErrorNumber number;
  const char* text;
  Reason reason;
  const char* required_reason = nullptr;
};

using L = Location;
using N = ErrorNumber;
constexpr Reason kShown = Reason::kShown;
constexpr Reason kLeftOut = Reason::kLeftOut;

// The sentences, location by location as README.md lists them: the wordings
// of particular numbers first, then the location's own for every other.
// A new location needs one row with kOtherwise at least.
constexpr Wording kWordings[] = {
    {L::kNone, kOtherwise, "the run failed", kShown},

    {L::kStagingLock, N::kAccessDenied,
     "the staging directory {staging} cannot be read, so it cannot be locked", kShown},
    {L::kStagingLock, kOtherwise, "the staging directory {staging} cannot be locked", kShown},

    {L::kConfigOpen, N::kFileNotFound, "the configuration file {file} does not exist", kLeftOut},
    {L::kConfigOpen, N::kPathNotFound,
     "a directory in the path of the configuration file {file} does not exist", kLeftOut},
    {L::kConfigOpen, N::kAccessDenied, "the configuration file {file} cannot be read", kShown},
    {L::kConfigOpen, N::kBadFileName,
     "the configuration file {file} is not a file name: it holds * or ?, or is too long", kLeftOut},
    {L::kConfigOpen, kOtherwise, "the configuration file {file} cannot be opened", kShown},

    {L::kConfigRead, N::kInputPastEnd, "the configuration file {file} has fewer than nine lines",
     kLeftOut},
    {L::kConfigRead, N::kTextTooLong,
     "a line of the configuration file {file} is longer than 32,750 bytes", kLeftOut},
    {L::kConfigRead, kOtherwise, "the configuration file {file} cannot be read", kShown},

    {L::kListingSource, N::kPathNotFound,
     "the listed directory {4} is neither a directory nor a file (a FIFO, a socket or a device)",
     kLeftOut, kNotAFileArea},
    {L::kListingSource, N::kPathNotFound, "the listed directory {4} does not exist", kLeftOut},
    {L::kListingSource, N::kAccessDenied, "the listed directory {4} cannot be read", kShown},
    {L::kListingSource, N::kBadFileName,
     "the listed directory {4} holds a NUL byte or is a name too long for this system", kShown},
    {L::kListingSource, kOtherwise, "the listed directory {4} cannot be examined", kShown},

    {L::kListingCommand, N::kInvalidCall,
     "COMSPEC is not set, and there is no filescreens-cmd at {name}", kLeftOut},
    {L::kListingCommand, N::kInvalidCall, "COMSPEC is not set", kLeftOut},
    {L::kListingCommand, N::kBadFileName,
     "the listed directory {4} begins with \\\\?\\ or \\\\.\\, which the command interpreter "
     "cannot read",
     kLeftOut, kUnreadablePrefix},
    {L::kListingCommand, N::kBadFileName,
     "the listed directory {4} holds a character that no command can quote", kLeftOut},
    {L::kListingCommand, N::kDiskFull,
     "the command interpreter could not write the whole listing of {4} into \"temp.dat\": "
     "the staging directory's disk is full",
     kLeftOut},
    {L::kListingCommand, N::kDeviceFailure,
     "the command interpreter did not finish the listing of {4}: it was killed, or it ended "
     "with a status that says it failed",
     kShown},
    {L::kListingCommand, kOtherwise, "the command interpreter {name} cannot be started", kShown},
    {L::kListingCommand, kOtherwise, "the listing command cannot be run", kShown},

    {L::kListingOpenRaw, N::kFileNotFound,
     "the command interpreter left no listing \"temp.dat\" in the staging directory", kLeftOut},
    {L::kListingOpenRaw, kOtherwise, "the listing \"temp.dat\" cannot be opened", kShown},
    {L::kListingOpenFiltered, kOtherwise, "the filtered list \"temp2.dat\" cannot be written",
     kShown},
    {L::kListingFilter, N::kDiskFull,
     "the filtered list \"temp2.dat\" cannot be written: the staging directory's disk is full",
     kLeftOut},
    {L::kListingFilter, N::kTextTooLong,
     "a name in the listing \"temp.dat\" is longer than 32,750 bytes", kLeftOut},
    {L::kListingFilter, kOtherwise,
     "the listing \"temp.dat\" cannot be copied into the filtered list \"temp2.dat\"", kShown},
    {L::kListingLength, kOtherwise, "the length of the filtered list \"temp2.dat\" cannot be read",
     kShown},
    {L::kListingDeleteRaw, kOtherwise, "the listing \"temp.dat\" cannot be deleted", kShown},

    {L::kListingMounted, N::kDiskNotReady,
     "the listed directory {4} is where this host mounts a disk, and no disk is mounted there",
     kLeftOut},
    {L::kListingMounted, kOtherwise,
     "whether a disk is mounted at the listed directory {4} cannot be told", kShown},
    {L::kListingRefused, N::kDeviceFailure,
     "the command interpreter could not list {4}, where this system finds names: its listing "
     "stayed empty and it ended with a status that says it failed (its message, shown unless the "
     "run is quiet, says why)",
     kShown},
    {L::kListingRefused, kOtherwise, "the command interpreter could not list {4}", kShown},
    {L::kBulletinOpenList, kOtherwise,
     "the filtered list \"temp2.dat\" cannot be opened for the bulletin", kShown},
    {L::kBulletinOpenScreen, N::kBadFileName,
     "the bulletin's name {2} is refused: a screen needs a plain file name (no directory part, "
     "no * or ?), and not temp.dat or temp2.dat",
     kShown},
    {L::kBulletinOpenScreen, N::kAccessDenied,
     "the bulletin {2} cannot be written: a directory or a read-only file of that name stands in "
     "the staging directory",
     kLeftOut},
    {L::kBulletinOpenScreen, kOtherwise, "the bulletin {2} cannot be written", kShown},
    {L::kBulletinWrite, N::kDiskFull,
     "the bulletin {2} cannot be written: the staging directory's disk is full", kLeftOut},
    {L::kBulletinWrite, N::kTextTooLong,
     "a line of the bulletin {2} would be longer than 32,750 bytes (the title or a colour is too "
     "long)",
     kLeftOut},
    {L::kBulletinWrite, kOtherwise, "the bulletin {2} cannot be written", kShown},
    {L::kBulletinStamp, kOtherwise, "the bulletin's date and time line cannot be made", kShown},

    {L::kLogonOpenList, kOtherwise,
     "the filtered list \"temp2.dat\" cannot be opened for the logon screen", kShown},
    {L::kLogonOpenScreen, N::kBadFileName,
     "the logon screen's name {3} is refused: a screen needs a plain file name (no directory "
     "part, no * or ?), and not temp.dat or temp2.dat",
     kShown},
    {L::kLogonOpenScreen, N::kAccessDenied,
     "the logon screen {3} cannot be written: a directory or a read-only file of that name "
     "stands in the staging directory",
     kLeftOut},
    {L::kLogonOpenScreen, kOtherwise, "the logon screen {3} cannot be written", kShown},
    {L::kLogonWrite, N::kDiskFull,
     "the logon screen {3} cannot be written: the staging directory's disk is full", kLeftOut},
    {L::kLogonWrite, N::kTextTooLong,
     "a line of the logon screen {3} would be longer than 32,750 bytes (the title or a colour is "
     "too long)",
     kLeftOut},
    {L::kLogonWrite, kOtherwise, "the logon screen {3} cannot be written", kShown},
    {L::kLogonStamp, kOtherwise, "the logon screen's date and time line cannot be made", kShown},
    {L::kLogonDeleteList, kOtherwise, "the filtered list \"temp2.dat\" cannot be deleted", kShown},

    {L::kClearStagingBulletin, kOtherwise,
     "the old bulletin {2} cannot be removed from the staging directory", kShown},
    {L::kClearStagingLogon, kOtherwise,
     "the old logon screen {3} cannot be removed from the staging directory", kShown},
    {L::kClearStagingWorkFiles, kOtherwise,
     "the work file {name} cannot be removed from the staging directory", kShown},
    {L::kClearStagingWorkFiles, kOtherwise,
     "a work file cannot be removed from the staging directory", kShown},
    {L::kStaleDeleteList, kOtherwise, "the empty filtered list \"temp2.dat\" cannot be deleted",
     kShown},
    {L::kStaleBulletin, N::kBadFileName,
     "the display directory {1} begins with \\\\?\\ or \\\\.\\, which the command "
     "interpreter cannot read",
     kLeftOut, kUnreadablePrefix},
    {L::kStaleBulletin, N::kBadFileName,
     "the display directory {1} is empty, or it or the bulletin's name {2} holds a character "
     "that no command can quote",
     kShown},
    {L::kStaleBulletin, kOtherwise,
     "the old bulletin {2} cannot be removed from the display directory {1}", kShown},
    {L::kStaleLogon, N::kBadFileName,
     "the display directory {1} begins with \\\\?\\ or \\\\.\\, which the command "
     "interpreter cannot read",
     kLeftOut, kUnreadablePrefix},
    {L::kStaleLogon, N::kBadFileName,
     "the display directory {1} is empty, or it or the logon screen's name {3} holds a "
     "character that no command can quote",
     kShown},
    {L::kStaleLogon, kOtherwise,
     "the old logon screen {3} cannot be removed from the display directory {1}", kShown},
    {L::kFinishDeleteRaw, kOtherwise, "the listing \"temp.dat\" cannot be deleted", kShown},
    {L::kFinishDeleteFiltered, kOtherwise, "the filtered list \"temp2.dat\" cannot be deleted",
     kShown},

    {L::kPublishBulletin, N::kPathNotFound,
     "the display directory {1} does not exist or is not a directory", kLeftOut},
    {L::kPublishBulletin, N::kAccessDenied,
     "the bulletin cannot be published: {name} may not be written", kShown},
    {L::kPublishBulletin, N::kDiskFull,
     "the bulletin cannot be copied into the display directory {1}: its disk is full", kLeftOut},
    {L::kPublishBulletin, N::kBadFileName,
     "the display directory {1} is empty, holds a NUL byte or is too long a name", kShown},
    {L::kPublishBulletin, N::kTextTooLong,
     "the bulletin's path in the display directory {1} would be longer than 32,750 bytes",
     kLeftOut},
    {L::kPublishBulletin, kOtherwise,
     "the bulletin cannot be copied into the display directory {1}", kShown},
    {L::kPublishLogon, N::kPathNotFound,
     "the display directory {1} does not exist or is not a directory", kLeftOut},
    {L::kPublishLogon, N::kAccessDenied,
     "the logon screen cannot be published: {name} may not be written", kShown},
    {L::kPublishLogon, N::kDiskFull,
     "the logon screen cannot be copied into the display directory {1}: its disk is full",
     kLeftOut},
    {L::kPublishLogon, N::kBadFileName,
     "the display directory {1} is empty, holds a NUL byte or is too long a name", kShown},
    {L::kPublishLogon, N::kTextTooLong,
     "the logon screen's path in the display directory {1} would be longer than 32,750 bytes",
     kLeftOut},
    {L::kPublishLogon, kOtherwise,
     "the logon screen cannot be copied into the display directory {1}", kShown},
};

ReportContext g_context;

std::string quoted(const std::string& value) {
  return "\"" + console_characters(value) + "\"";
}

bool names_the_call(const Wording& wording) {
  return std::string(wording.text).find("{name}") != std::string::npos;
}

// The first row of the location for the number, else its first for every
// other number; a location without rows speaks as kNone does.
static_assert(kWordings[0].location == Location::kNone && kWordings[0].number == kOtherwise);
const Wording& wording_for(const RunError& error) {
  const auto location = static_cast<Location>(error.location);
  const auto number = static_cast<ErrorNumber>(error.number);
  const bool named = !error.call.name.empty();
  for (const ErrorNumber wanted : {number, kOtherwise}) {
    for (const Wording& wording : kWordings) {
      if (wording.location == location && wording.number == wanted &&
          (named || !names_the_call(wording)) &&
          (wording.required_reason == nullptr || error.call.reason == wording.required_reason)) {
        return wording;
      }
    }
  }
  return kWordings[0];
}

// The value a placeholder stands for; "" for an unknown one.
std::string filled(const std::string& key, const RunError& error, const ReportContext& context) {
  if (key == "file") return quoted(context.config_file);
  if (key == "name") return quoted(error.call.name);
  if (key == "staging") return quoted(os::current_directory());
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
    const std::size_t line = static_cast<std::size_t>(key[0] - '0');
    const std::string where =
        "(line " + key + " of " + console_characters(context.config_file) + ")";
    if (line > context.config_lines.size()) return where;
    return quoted(context.config_lines[line - 1]) + " " + where;
  }
  return "";
}

}  // namespace

void note_config_file(const std::string& path) {
  g_context = ReportContext{path, {}};
}

void note_config_lines(const std::vector<std::string>& lines) {
  g_context.config_lines = lines;
}

const ReportContext& report_context() {
  return g_context;
}

std::string error_sentence(const RunError& error, const ReportContext& context) {
  const Wording& wording = wording_for(error);
  const std::string text = wording.text;
  std::string sentence;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t open = text.find('{', pos);
    const std::size_t close = text.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
      sentence += text.substr(pos);
      break;
    }
    sentence += text.substr(pos, open - pos);
    sentence += filled(text.substr(open + 1, close - open - 1), error, context);
    pos = close + 1;
  }
  if (wording.reason == Reason::kShown && !error.call.reason.empty()) {
    sentence += ": " + error.call.reason;
  }
  return sentence;
}

}  // namespace filescreens
