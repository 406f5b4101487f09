/*
 * Applies the DOS rules on top of the host primitives: a name is checked for a NUL where a fault
 * can be reported, turned into a host path, probed, and only then acted on. change_refusal is the
 * shared gate: opening for writing, replacing and deleting go through it, while
 * delete_file_quietly and remove_unless_plain_file bypass it on purpose of their contract. Nothing
 * is cached, so each call asks the host afresh.
 */
#include "platform/dos_rules.h"

#include <new>

namespace filescreens::dos {
namespace {

bool is_missing(const Fault& fault) {
  return fault.code == DosCode::kFileNotFound || fault.code == DosCode::kPathNotFound;
}

// A missing directory itself is "path not found", whatever holds it.
Fault directory_fault(Fault fault) {
  if (fault.code == DosCode::kFileNotFound) fault.code = DosCode::kPathNotFound;
  return fault;
}

// What stands at the name, links followed.
Outcome<platform::Status> status_of(const std::string& name) {
  return platform::probe(platform::host_path(name), platform::Follow::kLinks);
}

}  // namespace

Outcome<Handle> open_file(const std::string& name, Access access) {
  if (platform::holds_nul(name)) return {platform::kNoHandle, platform::kInvalidNameFault};
  // Only opens that can write are checked, so a file marked read-only can still be read.
  if (access != Access::kRead) {
    if (const Fault refused = change_refusal(name); refused.failed()) {
      return {platform::kNoHandle, refused};
    }
  }
  return platform::open_file(platform::host_path(name), access);
}

Fault change_refusal(const std::string& name) {
  if (platform::holds_nul(name)) return platform::kInvalidNameFault;
  const Outcome<platform::Status> found = status_of(name);
  // A name that cannot be probed is not refused here; the operation that follows meets the failure
  // and reports its own fault.
  if (found.fault.failed()) return {};
  if (found.value.kind == platform::Kind::kDirectory) {
    return platform::refusal(platform::Refusal::kDirectory);
  }
  if (found.value.kind == platform::Kind::kFile && found.value.read_only) {
    return platform::refusal(platform::Refusal::kReadOnly);
  }
  return {};
}

Fault replace_refusal(const std::string& name) {
  if (const Fault refused = change_refusal(name); refused.failed()) return refused;
  if (platform::host_protects(platform::host_path(name))) {
    return platform::refusal(platform::Refusal::kProtected);
  }
  return {};
}

bool is_read_only(const std::string& name) {
  const Outcome<platform::Status> found = status_of(name);
  return !found.fault.failed() && found.value.kind == platform::Kind::kFile &&
         found.value.read_only;
}

bool is_directory(const std::string& name) {
  const Outcome<platform::Status> found = status_of(name);
  return !found.fault.failed() && found.value.kind == platform::Kind::kDirectory;
}

bool same_file(const std::string& a, const std::string& b) {
  const Outcome<platform::Identity> x = platform::identify(platform::host_path(a));
  const Outcome<platform::Identity> y = platform::identify(platform::host_path(b));
  // Both numbers must agree, as a file number is unique only within its device. A name that cannot
  // be identified equals nothing, not even itself.
  return !x.fault.failed() && !y.fault.failed() && x.value.device == y.value.device &&
         x.value.file == y.value.file;
}

std::int64_t file_size_of(const std::string& name) {
  const Outcome<platform::Status> found = status_of(name);
  if (found.fault.failed() || found.value.kind != platform::Kind::kFile) return 0;
  return found.value.size;
}

Fault delete_file(const std::string& name) {
  // The mark has to be tested here, since delete_entry removes an entry whatever its read-only
  // mark says.
  if (const Fault refused = change_refusal(name); refused.failed()) return refused;
  return platform::delete_entry(platform::host_path(name));
}

// A name holding a NUL names nothing there is to remove.
void delete_file_quietly(const std::string& name) noexcept {
  if (platform::holds_nul(name)) return;
  // Building the host path may run out of memory, and an exception leaving a noexcept function
  // would end the process.
  try {
    platform::delete_entry(platform::host_path(name));
  } catch (const std::bad_alloc&) {
  }
}

// A regular file is plain unless the host reaches it by other names too.
Fault remove_unless_plain_file(const std::string& name) {
  if (platform::holds_nul(name)) return platform::kInvalidNameFault;
  const std::string host = platform::host_path(name);
  // Links are not followed, so a link is judged as itself and its target stays untouched.
  const Outcome<platform::Status> found = platform::probe(host, platform::Follow::kNoLinks);
  if (found.fault.failed()) return is_missing(found.fault) ? Fault{} : found.fault;
  switch (found.value.kind) {
    case platform::Kind::kDirectory:
      return platform::remove_directory(host);
    case platform::Kind::kFile: {
      const Outcome<platform::Identity> identity = platform::identify(host);
      // A file with two names has links 2 and loses this one, its data staying under the other.
      // With a single name, or when identify fails, it stays and no fault is reported.
      if (identity.fault.failed() || identity.value.links <= 1) return {};
      return platform::delete_entry(host);
    }
    case platform::Kind::kOther:
      break;
  }
  return platform::delete_entry(host);
}

ListableCheck check_listable(const std::string& name, Listable listable) {
  if (platform::holds_nul(name)) return {platform::kInvalidNameFault};
  const std::string host = name.empty() ? "." : platform::host_path(name);
  const Outcome<platform::Status> found = platform::probe(host, platform::Follow::kLinks);
  if (found.fault.failed()) return {directory_fault(found.fault)};
  if (found.value.kind != platform::Kind::kDirectory) {
    if (listable == Listable::kDirectory) {
      return {platform::refusal(platform::Refusal::kNotADirectory)};
    }
    // The host error is 0 because no host call failed. The flag lets the caller tell this from a
    // missing name, which can carry the same code.
    if (found.value.kind != platform::Kind::kFile) return {{DosCode::kPathNotFound, 0}, true};
    return {};
  }
  // The probe shows only that the directory exists; reading its entries may still be refused.
  return {directory_fault(platform::check_readable_directory(host))};
}

Fault visit_directory(const std::string& dir,
                      const std::function<void(const DirEntryView&)>& visit) {
  if (platform::holds_nul(dir)) return platform::kInvalidNameFault;
  const auto as_dos = [&visit](const platform::HostEntry& found) {
    const bool directory = found.kind == platform::Kind::kDirectory;
    // A pipe or a device counts as a system entry, so a search with kNormalFiles passes it over.
    const bool system = found.system || found.kind == platform::Kind::kOther;
    visit(DirEntryView{found.name, directory, found.hidden, system});
  };
  return directory_fault(platform::visit_directory(platform::host_path(dir), as_dos));
}

Outcome<std::vector<DirEntry>> list_directory(const std::string& dir) {
  Outcome<std::vector<DirEntry>> listed;
  // The view's name lasts only during the call, so it is copied. After a fault partway, value
  // holds the entries read before it; check fault before taking the list as whole.
  listed.fault = visit_directory(dir, [&listed](const DirEntryView& found) {
    listed.value.push_back({std::string(found.name), found.directory, found.hidden, found.system});
  });
  return listed;
}

}  // namespace filescreens::dos
