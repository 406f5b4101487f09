#include "cmd/output.h"

namespace filescreens::cmd {
namespace {

constexpr std::size_t kChunk = 1024 * 1024;

// The null device takes every byte and keeps none.
bool write_to(const Output& out, const char* data, std::size_t size) {
  return out.target == platform::kNoHandle ||
         !platform::write_file(out.target, data, size).failed();
}

// After a failed write nothing more is written, so a file holds the output
// up to where the disk filled, never with a piece missing in its middle.
void write_pending(Output& out) {
  if (!out.pending.empty() && !out.failed &&
      !write_to(out, out.pending.data(), out.pending.size())) {
    out.failed = true;
  }
  out.pending.clear();
}

// Closes a redirection's file once (standard output and standard error stay
// open); true when the close failed.
bool close_failed(Output& out) {
  const platform::Handle handle = out.target;
  if (handle == platform::standard_output() || handle == platform::standard_error() ||
      handle == platform::kNoHandle) {
    return false;
  }
  out.target = platform::kNoHandle;
  return platform::close_handle(handle).failed();
}

}  // namespace

// The buffer is never outgrown: what waits goes first when the bytes would
// not fit, and bytes of a chunk or more go straight to the target.
void put(Output& out, std::string_view bytes) {
  if (out.pending.size() + bytes.size() > kChunk) write_pending(out);
  if (bytes.size() >= kChunk) {
    if (!out.failed && !write_to(out, bytes.data(), bytes.size())) out.failed = true;
    return;
  }
  if (out.pending.capacity() < kChunk) out.pending.reserve(kChunk);
  out.pending.append(bytes);
}

void put_output(Streams& streams, std::string_view bytes) {
  put(streams.targets[streams.output], bytes);
}

void put_message(Streams& streams, const std::string& message) {
  Output& out = streams.targets[streams.messages];
  out.pending += message;
  out.pending += '\n';
  write_pending(out);
}

bool finish_streams(Streams& streams) {
  for (Output& out : streams.targets) write_pending(out);
  Output& output = streams.targets[streams.output];
  // A file system may tell of a lost write only at the close (NFS, a full
  // disk): the output's own file is closed first, so that the message can
  // still say so where it goes elsewhere.
  if (streams.output != streams.messages && close_failed(output)) output.failed = true;
  bool written = !output.failed;
  if (!written) put_message(streams, "The output could not be written.");
  for (std::size_t i = 0; i < streams.targets.size(); ++i) {
    if (close_failed(streams.targets[i]) && i == streams.output) written = false;
  }
  return written;
}

}  // namespace filescreens::cmd
