#include "view/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/standard_output.h"
#include "view/terminal.h"

namespace filescreens::view {
namespace {

constexpr char kProgram[] = "filescreens-view";
// More links than this in a row are a loop, as the host counts them.
constexpr int kLinkLimit = 40;

std::string directory_part(const std::string& path) {
  const std::size_t end = path.find_last_of(platform::kPathSeparators);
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
    const std::optional<std::string> target = platform::link_target(path);
    if (!target) return path;
    path = target->find_first_of(platform::kPathSeparators) == 0 ? *target
                                                                 : directory_part(path) + *target;
  }
  fail("write", name, std::strerror(ELOOP), kOutputNotWritten);
}

// A hidden name beside the file, made unique by the process id and a random
// number: ".page.html.<pid>.<random>.tmp".
std::string temporary_beside(const std::string& path) {
  const std::string directory = directory_part(path);
  char unique[48];
  std::snprintf(unique, sizeof unique, ".%lld.%016llx.tmp",
                static_cast<long long>(platform::process_id()),
                static_cast<unsigned long long>(platform::random_number()));
  return directory + "." + path.substr(directory.size()) + unique;
}

// A new hidden file at path (kFileExists when the name is taken), which an
// interrupt removes until it is put in place or removed; one at a time. It
// gets the permissions of the regular file like, where the host keeps them.
platform::Outcome<platform::Handle> create_temporary(const std::string& path,
                                                     const std::string& like) {
  platform::Outcome<platform::Handle> made;
  change_removed_file([&] {
    made = platform::create_new_file(path);
    return made.fault.failed() ? std::string() : path;
  });
  if (!made.fault.failed()) platform::copy_permissions(like, made.value);
  return made;
}

// Renames the temporary file over to in one step; a failed rename leaves it
// to the interrupt still.
platform::Fault put_temporary_in_place(const std::string& temporary, const std::string& to) {
  platform::Fault fault;
  change_removed_file([&] {
    fault = platform::rename_file(temporary, to);
    return fault.failed() ? temporary : std::string();
  });
  return fault;
}

void remove_temporary(const std::string& temporary) noexcept {
  change_removed_file([&] {
    platform::delete_entry(temporary);
    return std::string();
  });
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.kind == EntryKind::kRegularFile && b.kind == EntryKind::kRegularFile &&
         a.device == b.device && a.file == b.file;
}

void refuse_inputs(const OutputPlan& plan, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    const FileIdentity identity =
        input == "-" ? identify_handle(platform::standard_input()) : identify_path(input);
    if (same_file(identity, plan.identity)) {
      throw ViewFailure{std::string(kProgram) + ": cannot write " + plan.shown +
                            ": it is the input " + input_name(input),
                        kUnreadable};
    }
  }
}

FileIdentity identity_of(const platform::Outcome<platform::Identity>& found) {
  if (found.fault.failed()) return {};
  constexpr EntryKind kKinds[] = {EntryKind::kRegularFile, EntryKind::kDirectory,
                                  EntryKind::kOther};
  return {kKinds[static_cast<int>(found.value.kind)], found.value.device, found.value.file};
}

}  // namespace

void fail(const std::string& what, const std::string& name, const std::string& reason, int status) {
  throw ViewFailure{std::string(kProgram) + ": cannot " + what + " " + name + ": " + reason,
                    status};
}

void fail(const std::string& what, const std::string& name, const platform::Fault& fault,
          int status) {
  fail(what, name, platform::library_reason(fault), status);
}

FileIdentity identify_path(const std::string& path) {
  return identity_of(platform::identify(path));
}

FileIdentity identify_handle(platform::Handle handle) {
  return identity_of(platform::identify(handle));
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
    plan.identity = identify_handle(platform::standard_output());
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
    if (plan.identity.kind == EntryKind::kDirectory) {
      fail("write", name, std::strerror(EISDIR), kOutputNotWritten);
    }
    if (plan.identity.kind == EntryKind::kRegularFile ||
        plan.identity.kind == EntryKind::kMissing) {
      plan.path = follow_links(name);
      plan.via_temporary = true;
    }
  }
  refuse_inputs(plan, inputs);
  return plan;
}

// A device or a FIFO is opened for writing as it is: nothing is made and
// nothing emptied.
Output::Output(const OutputPlan& plan) : plan(plan) {
  if (plan.standard) {
    terminal = platform::is_terminal(platform::standard_output());
    return;
  }
  platform::Outcome<platform::Handle> opened;
  if (plan.via_temporary) {
    temporary = temporary_beside(plan.path);
    opened = create_temporary(temporary, plan.path);
  } else {
    opened = platform::open_file(plan.path, platform::Access::kWrite);
    terminal = !opened.fault.failed() && platform::is_terminal(opened.value);
  }
  if (opened.fault.failed()) fail("write", plan.shown, opened.fault, kOutputNotWritten);
  handle = opened.value;
}

Output::~Output() {
  if (handle != platform::kNoHandle) platform::close_handle(handle);
  if (!temporary.empty()) remove_temporary(temporary);
}

void write_to(Output& out, std::string_view bytes) {
  if (out.plan.standard) {
    if (!write_standard_output(kProgram, bytes)) throw ViewFailure{"", kOutputNotWritten};
    return;
  }
  const platform::Fault fault = platform::write_file(out.handle, bytes.data(), bytes.size());
  if (fault.failed()) fail("write", out.plan.shown, fault, kOutputNotWritten);
}

void finish_output(Output& out) {
  if (out.plan.standard) return;
  const platform::Handle handle = std::exchange(out.handle, platform::kNoHandle);
  // A file put in place is made durable first; the handle is closed either way.
  platform::Fault fault = out.plan.via_temporary ? platform::sync_file(handle) : platform::Fault{};
  const platform::Fault closed = platform::close_handle(handle);
  if (!fault.failed()) fault = closed;
  if (!fault.failed() && out.plan.via_temporary) {
    fault = put_temporary_in_place(out.temporary, out.plan.path);
  }
  if (fault.failed()) fail("write", out.plan.shown, fault, kOutputNotWritten);
  out.temporary.clear();
}

}  // namespace filescreens::view
