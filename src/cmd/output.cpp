#include "cmd/output.h"

namespace filescreens::cmd {
namespace {

constexpr std::size_t kChunk = 1024 * 1024;

// After a failed write nothing more is written, so a file holds the output
// up to where the disk filled, never with a piece missing in its middle.
void write_pending(Output& out) {
  if (!out.pending.empty() && !out.failed &&
      !os::try_write_file(out.target, out.pending.data(), out.pending.size())) {
    out.failed = true;
  }
  out.pending.clear();
}

}  // namespace

// The buffer is never outgrown: what waits goes first when the bytes would
// not fit, and bytes of a chunk or more go straight to the target.
void put(Output& out, std::string_view bytes) {
  if (out.pending.size() + bytes.size() > kChunk) write_pending(out);
  if (bytes.size() >= kChunk) {
    if (!os::try_write_file(out.target, bytes.data(), bytes.size())) out.failed = true;
    return;
  }
  if (out.pending.capacity() < kChunk) out.pending.reserve(kChunk);
  out.pending.append(bytes);
}

bool finish_output(Output& out) {
  write_pending(out);
  if (out.target != os::standard_output()) os::close_handle(out.target);
  return !out.failed;
}

}  // namespace filescreens::cmd
