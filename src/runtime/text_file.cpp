#include "runtime/text_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"

namespace filescreens {
namespace {

constexpr ErrorNumber kNotOpen = ErrorNumber::kBadFileNumber;
constexpr ErrorNumber kWrongMode = ErrorNumber::kBadFileMode;
constexpr ErrorNumber kAlreadyOpen = ErrorNumber::kFileAlreadyOpen;
constexpr ErrorNumber kReadPastEnd = ErrorNumber::kInputPastEnd;

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kCtrlZ = 0x1A;
constexpr int kNoByte = -1;

enum class Mode { kRead, kWrite };

struct OpenFile {
  FileNumber number = 0;
  std::string name;
  os::OwnedHandle opened;  // closed when the entry goes
  Mode mode = Mode::kRead;
  bool device = false;
  char line_end = kCr;
  // Reading: the buffer, its count of valid bytes and the next unread one.
  std::vector<char> buffer;
  std::size_t count = 0;
  std::size_t next = 0;
  // Writing: the bytes written that have not gone to the file yet.
  std::string pending;
};

// The open-file list, searched by file number.
std::vector<OpenFile> g_files;

// The block size of disk files opened from now on (see set_read_block_size).
std::size_t g_read_block_size = kReadBlockSize;

OpenFile* find_file(FileNumber number) {
  for (OpenFile& file : g_files) {
    if (file.number == number) return &file;
  }
  return nullptr;
}

OpenFile& open_file_in(FileNumber number, Mode mode) {
  OpenFile* file = find_file(number);
  if (file == nullptr) raise_run_error(kNotOpen);
  if (file->mode != mode) raise_run_error(kWrongMode);
  return *file;
}

void check_name(const std::string& name) {
  if (name.empty() || name.find_first_of(std::string("*?\0", 3)) != std::string::npos) {
    raise_run_error(ErrorNumber::kBadFileName);
  }
}

// A device is read one byte at a time, so nothing is taken from it too early.
void fill_buffer(OpenFile& file) {
  file.count = os::read_file(file.opened.handle, file.buffer.data(), file.buffer.size());
  file.next = 0;
}

// The first c in [begin, end), or end.
const char* first_of(const char* begin, const char* end, char c) {
  const void* found = std::memchr(begin, c, static_cast<std::size_t>(end - begin));
  return found == nullptr ? end : static_cast<const char*>(found);
}

int peek_byte(OpenFile& file) {
  if (file.next == file.count) fill_buffer(file);
  if (file.count == 0) return kNoByte;
  return static_cast<unsigned char>(file.buffer[file.next]);
}

// Empties the pending text when it goes out of scope, so bytes whose write
// failed are dropped and never written twice.
struct PendingDropper {
  std::string& pending;
  ~PendingDropper() { pending.clear(); }
};

void flush_file(OpenFile& file) {
  if (file.pending.empty()) return;
  const PendingDropper dropper{file.pending};
  os::write_file(file.opened.handle, file.pending.data(), file.pending.size());
}

// When a run error is already being reported, or the run is ending on a
// break, a failing write has no report of its own left to make.
void flush_file_quietly(OpenFile& file) noexcept {
  os::write_file_quietly(file.opened.handle, file.pending.data(), file.pending.size());
  file.pending.clear();
}

void buffer_bytes(OpenFile& file, const char* data, std::size_t size) {
  file.pending.append(data, size);
  if (file.pending.size() >= kWriteBlockSize) flush_file(file);
}

void open_as(FileNumber number, const std::string& name, Mode mode) {
  check_name(name);
  if (find_file(number) != nullptr) raise_run_error(kAlreadyOpen);
  OpenFile file;
  file.number = number;
  file.name = name;
  file.mode = mode;
  // Owned from here: a truncation or a first read that raises closes it.
  file.opened = os::OwnedHandle(
      os::open_file(name, mode == Mode::kRead ? os::Access::kRead : os::Access::kWrite));
  file.device = os::is_device(file.opened.handle);
  if (mode == Mode::kWrite) {
    os::truncate_file(file.opened.handle);
    // One piece never outgrows the string limit (and its line end), so the
    // buffer never grows.
    file.pending.reserve(kWriteBlockSize + kMaxTextLength + 2);
  } else {
    file.buffer.resize(file.device ? 1 : g_read_block_size);
    if (!file.device) fill_buffer(file);
  }
  g_files.push_back(std::move(file));
}

}  // namespace

FileNumber next_free_file() {
  FileNumber number = 1;
  while (find_file(number) != nullptr) ++number;
  return number;
}

void open_for_reading(FileNumber number, const std::string& name) {
  open_as(number, name, Mode::kRead);
}

void open_for_writing(FileNumber number, const std::string& name) {
  open_as(number, name, Mode::kWrite);
}

std::string read_line(FileNumber number) {
  std::string line;
  read_line_into(number, line);
  return line;
}

void read_line_into(FileNumber number, std::string& line) {
  OpenFile& file = open_file_in(number, Mode::kRead);
  const char line_end = file.line_end;
  line.clear();
  for (;;) {
    if (peek_byte(file) == kNoByte) break;
    // The run of ordinary bytes in the buffer goes into the line at once.
    const char* begin = file.buffer.data() + file.next;
    const char* end = file.buffer.data() + file.count;
    const char* stop = first_of(begin, end, line_end);
    stop = first_of(begin, stop, kCtrlZ);
    line.append(begin, static_cast<std::size_t>(stop - begin));
    check_text_length(line.size());
    file.next += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;
    if (*stop == kCtrlZ) break;  // not consumed: the next read meets it again
    ++file.next;
    if (line_end == kCr && peek_byte(file) == kLf) ++file.next;
    return;
  }
  if (line.empty()) raise_run_error(kReadPastEnd);
}

void write_text(FileNumber number, const std::string& text) {
  OpenFile& file = open_file_in(number, Mode::kWrite);
  buffer_bytes(file, text.data(), text.size());
}

void end_line(FileNumber number) {
  OpenFile& file = open_file_in(number, Mode::kWrite);
  static constexpr char kLineEnd[] = {kCr, kLf};
  buffer_bytes(file, kLineEnd, sizeof kLineEnd);
}

void write_line(FileNumber number, std::string_view text) {
  OpenFile& file = open_file_in(number, Mode::kWrite);
  file.pending.append(text);
  file.pending.append({kCr, kLf});
  if (file.pending.size() >= kWriteBlockSize) flush_file(file);
}

void write_line(FileNumber number, std::initializer_list<std::string_view> pieces,
                std::size_t blanks) {
  OpenFile& file = open_file_in(number, Mode::kWrite);
  for (const std::string_view piece : pieces) file.pending.append(piece);
  file.pending.append(blanks, ' ');
  file.pending.append({kCr, kLf});
  if (file.pending.size() >= kWriteBlockSize) flush_file(file);
}

bool at_end_of_file(FileNumber number) {
  OpenFile& file = open_file_in(number, Mode::kRead);
  const int byte = peek_byte(file);
  return byte == kNoByte || byte == kCtrlZ;
}

void flush_file(FileNumber number) {
  flush_file(open_file_in(number, Mode::kWrite));
}

std::int32_t file_length(FileNumber number) {
  OpenFile* file = find_file(number);
  if (file == nullptr) raise_run_error(kNotOpen);
  flush_file(*file);
  return static_cast<std::int32_t>(os::file_size(file->opened.handle));
}

void close_file(FileNumber number) {
  const auto found = std::find_if(g_files.begin(), g_files.end(),
                                  [number](const OpenFile& file) { return file.number == number; });
  if (found == g_files.end()) return;
  // The handle is closed as file goes, also when the flush raises.
  OpenFile file = std::move(*found);
  g_files.erase(found);
  flush_file(file);
  // What was written counts only once the close has not failed; a file that
  // was read has nothing left to lose there.
  if (file.mode == Mode::kWrite) os::close_written_file(file.opened);
}

void flush_all_files(FlushFailure on_failure) {
  for (OpenFile& file : g_files) {
    if (on_failure == FlushFailure::kRaise) {
      flush_file(file);
    } else {
      flush_file_quietly(file);
    }
  }
}

void close_all_files() {
  flush_all_files(FlushFailure::kIgnore);
  g_files.clear();
}

bool data_holds_cr(FileNumber number) {
  const OpenFile& file = open_file_in(number, Mode::kRead);
  if (file.device) return true;
  // Read at offsets of its own, so that the file's read position stays
  // untouched; the data is that of the file opened, whatever stands at its
  // name by now.
  char block[4096];
  for (std::int64_t offset = 0;;) {
    const std::size_t got = os::read_file_at(file.opened.handle, offset, block, sizeof block);
    const char* end =
        std::find_if(block, block + got, [](char c) { return c == kCr || c == kCtrlZ; });
    if (end != block + got) return *end == kCr;
    if (got == 0) return false;
    offset += static_cast<std::int64_t>(got);
  }
}

bool data_ends_in_crlf(FileNumber number) {
  const OpenFile& file = open_file_in(number, Mode::kRead);
  if (file.device) return true;
  // The two bytes before the first Ctrl-Z, or before the end of the file.
  std::vector<char> block(g_read_block_size);
  char last[2] = {};
  std::int64_t data_size = 0;
  for (;;) {
    const std::size_t got =
        os::read_file_at(file.opened.handle, data_size, block.data(), block.size());
    const char* end = first_of(block.data(), block.data() + got, kCtrlZ);
    const std::size_t kept = static_cast<std::size_t>(end - block.data());
    if (kept >= 2) {
      last[0] = block[kept - 2];
      last[1] = block[kept - 1];
    } else if (kept == 1) {
      last[0] = last[1];
      last[1] = block[0];
    }
    data_size += static_cast<std::int64_t>(kept);
    if (kept < got || got == 0) break;
  }
  return data_size == 0 || (data_size >= 2 && last[0] == kCr && last[1] == kLf);
}

void use_lf_line_ends(FileNumber number) {
  open_file_in(number, Mode::kRead).line_end = kLf;
}

void set_read_block_size(std::size_t size) {
  g_read_block_size = size == 0 ? kReadBlockSize : size;
}

}  // namespace filescreens
