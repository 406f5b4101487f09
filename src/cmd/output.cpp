#include "cmd/output.h"

namespace filescreens::cmd {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

void write_pending(Output& out) {
  if (out.pending.empty()) return;
  if (std::fwrite(out.pending.data(), 1, out.pending.size(), out.target) != out.pending.size()) {
    out.failed = true;
  }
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
  const bool finished = (out.target == stdout ? std::fflush(stdout) : std::fclose(out.target)) == 0;
  return !out.failed && finished;
}

}  // namespace filescreens::cmd
