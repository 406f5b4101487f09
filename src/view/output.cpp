#include "view/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/os.h"
#include "runtime/standard_output.h"

namespace filescreens::view {
namespace {

constexpr char kProgram[] = "filescreens-view";
// More links than this in a row are a loop, as the host counts them.
constexpr int kLinkLimit = 40;

std::string directory_part(const std::string& path) {
  const std::size_t end = path.find_last_of(kPathSeparators);
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

bool ends_in_bbs(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string end = name.substr(name.size() - 4);
  return end[0] == '.' && (end[1] | 0x20) == 'b' && (end[2] | 0x20) == 'b' &&
         (end[3] | 0x20) == 's';
}

// The file a chain of links ends at, which may not exist yet: the page is
// made or replaced there and the links stay as they are.
std::string follow_links(const std::string& name) {
  std::string path = name;
  for (int i = 0; i < kLinkLimit; ++i) {
    const std::optional<std::string> target = link_target(path);
    if (!target) return path;
    path = target->find_first_of(kPathSeparators) == 0 ? *target : directory_part(path) + *target;
  }
  fail("write", name, ELOOP, kOutputNotWritten);
}

// A hidden name beside the file, made unique by the process id and a random
// number: ".page.html.<pid>.<random>.tmp".
std::string temporary_beside(const std::string& path) {
  const std::string directory = directory_part(path);
  char unique[48];
  std::snprintf(unique, sizeof unique, ".%lld.%016llx.tmp",
                static_cast<long long>(os::process_id()),
                static_cast<unsigned long long>(os::random_number()));
  return directory + "." + path.substr(directory.size()) + unique;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.kind == EntryKind::kRegularFile && b.kind == EntryKind::kRegularFile &&
         a.device == b.device && a.file == b.file;
}

void refuse_inputs(const OutputPlan& plan, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    const FileIdentity identity =
        input == "-" ? identify_descriptor(kStandardInput) : identify_path(input);
    if (same_file(identity, plan.identity)) {
      throw ViewFailure{std::string(kProgram) + ": cannot write " + plan.shown +
                            ": it is the input " + input_name(input),
                        kUnreadable};
    }
  }
}

}  // namespace

void fail(const std::string& what, const std::string& name, int error, int status) {
  throw ViewFailure{
      std::string(kProgram) + ": cannot " + what + " " + name + ": " + std::strerror(error),
      status};
}

std::string input_name(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

OutputPlan plan_output(const std::string& name, bool force,
                       const std::vector<std::string>& inputs) {
  OutputPlan plan;
  if (name.empty() || name == "-") {
    plan.shown = "standard output";
    plan.standard = true;
    plan.identity = identify_descriptor(kStandardOutput);
  } else {
    if (ends_in_bbs(name) && !force) {
      throw ViewFailure{std::string(kProgram) + ": will not write " + name +
                            ": a .BBS name is a display screen (--force writes it anyway)",
                        kUsageError};
    }
    plan.shown = name;
    plan.path = name;
    plan.identity = identify_path(name);
    // Refused alike on every host (Windows would call it access denied).
    if (plan.identity.kind == EntryKind::kDirectory) fail("write", name, EISDIR, kOutputNotWritten);
    if (plan.identity.kind == EntryKind::kRegularFile ||
        plan.identity.kind == EntryKind::kMissing) {
      plan.path = follow_links(name);
      plan.via_temporary = true;
    }
  }
  refuse_inputs(plan, inputs);
  return plan;
}

Output::Output(const OutputPlan& plan) : plan(plan) {
  if (plan.standard) {
    terminal = output_is_terminal();
    return;
  }
  int error = 0;
  if (plan.via_temporary) {
    temporary = temporary_beside(plan.path);
    descriptor = create_temporary(temporary, plan.path, error);
  } else {
    descriptor = open_output(plan.path, error);
    terminal = descriptor >= 0 && is_terminal(descriptor);
  }
  if (descriptor < 0) fail("write", plan.shown, error, kOutputNotWritten);
}

Output::~Output() {
  int error = 0;
  if (descriptor >= 0) close_output(descriptor, false, error);
  if (!temporary.empty()) remove_temporary(temporary);
}

void write_to(Output& out, std::string_view bytes) {
  if (out.plan.standard) {
    if (!write_standard_output(kProgram, bytes)) throw ViewFailure{"", kOutputNotWritten};
    return;
  }
  while (!bytes.empty()) {
    int error = 0;
    const long put = write_some(out.descriptor, bytes.data(), bytes.size(), error);
    // A write that takes nothing is a disk that has no room left.
    if (put <= 0) fail("write", out.plan.shown, put < 0 ? error : ENOSPC, kOutputNotWritten);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void finish_output(Output& out) {
  if (out.plan.standard) return;
  int error = 0;
  const int descriptor = out.descriptor;
  out.descriptor = -1;
  if (!close_output(descriptor, out.plan.via_temporary, error) ||
      (out.plan.via_temporary && !put_temporary_in_place(out.temporary, out.plan.path, error))) {
    fail("write", out.plan.shown, error, kOutputNotWritten);
  }
  out.temporary.clear();
}

}  // namespace filescreens::view
