#include "cmd/output.h"

namespace filescreens::cmd {
namespace {

constexpr std::size_t kChunk = 1024 * 1024;

void write_pending(Output& out) {
  if (out.pending.empty()) return;
  if (!os::try_write_file(out.target, out.pending.data(), out.pending.size())) out.failed = true;
  out.pending.clear();
}

}  // namespace

void put(Output& out, std::string_view bytes) {
  if (out.pending.capacity() < kChunk) out.pending.reserve(kChunk);
  out.pending.append(bytes);
  if (out.pending.size() >= kChunk) write_pending(out);
}

bool finish_output(Output& out) {
  write_pending(out);
  if (out.target != os::standard_output()) os::close_handle(out.target);
  return !out.failed;
}

}  // namespace filescreens::cmd
