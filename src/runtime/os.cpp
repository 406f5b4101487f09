// The tool's calls of the system: each primitive or rule of the platform
// layer, its fault raised as the run error that the DOS code maps to.
#include "runtime/os.h"

#include <new>
#include <utility>

#include "runtime/run_error.h"

namespace filescreens::os {
namespace {

// A name that the system refused before asking the host (a NUL in it)
// names no call; any other fault names the call and carries the host's words.
[[noreturn]] void raise_fault(const platform::Fault& fault, const std::string& name) {
  if (fault.code == DosCode::kInvalidName && fault.host_error == 0) {
    raise_run_error(ErrorNumber::kBadFileName);
  }
  raise_dos_error(fault.code, {name, platform::reason(fault)});
}

void raise_if_failed(const platform::Fault& fault, const std::string& name) {
  if (fault.failed()) raise_fault(fault, name);
}

// The host path of a name that the caller leaves "" for the current directory.
std::string host_path_or_current(const std::string& name) {
  return name.empty() ? "" : host_path(name);
}

}  // namespace

std::string host_path(const std::string& name) {
  if (platform::holds_nul(name)) raise_run_error(ErrorNumber::kBadFileName);
  return platform::host_path(name);
}

Handle open_file(const std::string& name, Access access) {
  const platform::Outcome<Handle> opened = dos::open_file(name, access);
  raise_if_failed(opened.fault, name);
  return opened.value;
}

std::optional<Handle> create_new_file(const std::string& name) {
  const platform::Outcome<Handle> made = platform::create_new_file(host_path(name));
  if (made.fault.code == DosCode::kFileExists) return std::nullopt;
  raise_if_failed(made.fault, name);
  return made.value;
}

std::size_t read_file(Handle handle, char* buffer, std::size_t size) {
  const platform::Outcome<std::size_t> got = platform::read_file(handle, buffer, size);
  raise_if_failed(got.fault, "");
  return got.value;
}

std::size_t read_file_at(Handle handle, std::int64_t offset, char* buffer, std::size_t size) {
  const platform::Outcome<std::size_t> got = platform::read_file_at(handle, offset, buffer, size);
  raise_if_failed(got.fault, "");
  return got.value;
}

void write_file(Handle handle, const char* data, std::size_t size) {
  raise_if_failed(platform::write_file(handle, data, size), "");
}

void write_file_quietly(Handle handle, const char* data, std::size_t size) noexcept {
  platform::write_file(handle, data, size);
}

void copy_data(Handle from, Handle to) {
  raise_if_failed(platform::copy_data(from, to), "");
}

void truncate_file(Handle handle) {
  raise_if_failed(platform::truncate_file(handle), "");
}

std::int64_t file_size(Handle handle) {
  const platform::Outcome<std::int64_t> size = platform::file_size(handle);
  raise_if_failed(size.fault, "");
  return size.value;
}

void sync_file(Handle handle) {
  raise_if_failed(platform::sync_file(handle), "");
}

void close_handle(Handle handle) noexcept {
  platform::close_handle(handle);
}

void close_written_file(OwnedHandle& file) {
  raise_if_failed(platform::close_handle(std::exchange(file.handle, kNoHandle)), "");
}

std::vector<DirEntry> list_directory(const std::string& dir, OnFailure on_failure) {
  if (platform::holds_nul(dir)) raise_run_error(ErrorNumber::kBadFileName);
  platform::Outcome<std::vector<DirEntry>> listed = dos::list_directory(dir);
  if (on_failure == OnFailure::kRaise) raise_if_failed(listed.fault, dir);
  return std::move(listed.value);
}

void visit_directory(const std::string& dir, OnFailure on_failure,
                     const std::function<void(const DirEntryView&)>& visit) {
  if (platform::holds_nul(dir)) raise_run_error(ErrorNumber::kBadFileName);
  const platform::Fault fault = dos::visit_directory(dir, visit);
  if (on_failure == OnFailure::kRaise) raise_if_failed(fault, dir);
}

std::vector<ChangedFile> list_changed_files(const std::string& dir) {
  return platform::list_changed_files(host_path_or_current(dir));
}

PathProbe probe_path(const std::string& name) {
  return platform::probe_path(host_path_or_current(name));
}

void check_listable(const std::string& name, Listable listable) {
  const dos::ListableCheck checked = dos::check_listable(name, listable);
  if (checked.neither_file_nor_directory) {
    raise_dos_error(DosCode::kPathNotFound, {name, kNotAFileArea});
  }
  raise_if_failed(checked.fault, name);
}

bool is_unmounted_disk(const std::string& dir) {
  return platform::is_unmounted_disk(host_path_or_current(dir));
}

std::optional<bool> interpreter_search_finds(const std::string& pattern) {
  return platform::interpreter_search_finds(host_path(pattern));
}

void remove_unless_plain_file(const std::string& name) {
  raise_if_failed(dos::remove_unless_plain_file(name), name);
}

bool is_read_only(const std::string& name) {
  host_path(name);  // a NUL is run error 64
  return dos::is_read_only(name);
}

void check_may_change(const std::string& name) {
  raise_if_failed(dos::change_refusal(name), name);
}

void check_may_replace(const std::string& name) {
  raise_if_failed(dos::replace_refusal(name), name);
}

Kept keep_file(const std::string& name, const std::string& kept) {
  const std::string host = host_path(name);
  const platform::Outcome<Kept> done = platform::keep_file(host, host_path(kept));
  raise_if_failed(done.fault, name);
  return done.value;
}

void delete_file(const std::string& name) {
  raise_if_failed(dos::delete_file(name), name);
}

void delete_file_quietly(const std::string& name) noexcept {
  dos::delete_file_quietly(name);
}

void rename_file(const std::string& from, const std::string& to,
                 const std::function<void()>& waiting) {
  const std::string source = host_path(from);
  raise_if_failed(platform::rename_file(source, host_path(to), waiting), to);
}

bool rename_file_quietly(const std::string& from, const std::string& to) noexcept {
  if (platform::holds_nul(from) || platform::holds_nul(to)) return false;
  try {
    return !platform::rename_file(platform::host_path(from), platform::host_path(to)).failed();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool is_directory(const std::string& name) {
  host_path(name);  // a NUL is run error 64
  return dos::is_directory(name);
}

bool same_file(const std::string& a, const std::string& b) {
  host_path(a);  // a NUL is run error 64
  host_path(b);
  return dos::same_file(a, b);
}

std::int64_t file_size_of(const std::string& name) {
  host_path(name);  // a NUL is run error 64
  return dos::file_size_of(name);
}

InterpreterEnd run_interpreter(const std::string& path, const std::string& command,
                               InterpreterMessages messages) {
  const platform::Outcome<InterpreterEnd> end = platform::run_interpreter(path, command, messages);
  raise_if_failed(end.fault, path);
  return end.value;
}

bool lock_current_directory(LockWait wait) {
  const platform::Outcome<bool> locked = platform::lock_current_directory(wait);
  raise_if_failed(locked.fault, ".");
  return locked.value;
}

bool console_is_terminal() {
  return platform::is_terminal(platform::standard_error());
}

bool input_is_terminal() {
  return platform::is_terminal(platform::standard_input());
}

}  // namespace filescreens::os
