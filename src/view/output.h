// Where the viewer writes: standard output, or a file named on the command
// line. A regular file (or a name not yet taken) is written into a hidden
// temporary file beside it, which is renamed over it only once the output is
// complete; a device or a FIFO is written straight into. The viewer removes
// nothing but its own temporary file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/primitives.h"

namespace filescreens::view {

// Exit statuses besides 0 and kOutputNotWritten (platform/exit_statuses.h).
constexpr int kUnreadable = 1;  // an input could not be read, or the output is one
constexpr int kUsageError = 2;

// A failure that ends the viewer, or one file of it: its one line on standard
// error (empty when it was said already) and the exit status.
struct ViewFailure {
  std::string message;
  int status;
};
// "filescreens-view: cannot WHAT NAME: REASON".
[[noreturn]] void fail(const std::string& what, const std::string& name, const std::string& reason,
                       int status);
// The same with the C library's words for a fault of the primitives.
[[noreturn]] void fail(const std::string& what, const std::string& name,
                       const platform::Fault& fault, int status);

// What a name or a handle leads to, links followed, and which file it is:
// two identities of regular files are one file when device and file agree.
enum class EntryKind { kMissing, kRegularFile, kDirectory, kOther };
struct FileIdentity {
  EntryKind kind = EntryKind::kMissing;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};
FileIdentity identify_path(const std::string& path);
FileIdentity identify_handle(platform::Handle handle);

// How an input is named in messages: its path, or "standard input" for "-".
std::string input_name(const std::string& path);

// The output that the command line names ("" or "-": standard output).
struct OutputPlan {
  std::string shown;  // in messages: the name as given, or "standard output"
  bool standard = false;
  // The file written: the name, its links followed to the file they lead to
  // when that is a regular file or not there yet.
  std::string path;
  FileIdentity identity;  // what path leads to
  bool via_temporary = false;
};

// The plan for the name. Refuses (ViewFailure) a name ending in ".BBS" in
// any case unless force is given (a usage error: the arguments are likely
// swapped), and an output that is the same regular file as one of the inputs
// (kUnreadable), before anything is written.
OutputPlan plan_output(const std::string& name, bool force, const std::vector<std::string>& inputs);

// An output being written. It is closed when the value goes, and its
// temporary file removed unless finish_output put it in place.
struct Output {
  // Opens the plan's file, or fails with kOutputNotWritten.
  explicit Output(const OutputPlan& plan);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  OutputPlan plan;
  platform::Handle handle = platform::kNoHandle;  // kNoHandle: standard output
  std::string temporary;
  bool terminal = false;  // the output is a terminal
};

// All of the bytes, or a failure with kOutputNotWritten.
void write_to(Output& out, std::string_view bytes);
// The output is complete: a file is closed (a temporary one made durable and
// renamed over the plan's path), or a failure with kOutputNotWritten.
void finish_output(Output& out);

}  // namespace filescreens::view
