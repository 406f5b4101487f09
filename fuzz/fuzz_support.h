// Helpers of the fuzz targets: a check that stops the fuzzer with a message,
// a scratch file for the targets that read files, and a plain model of the
// text-file line rules that the line reader is compared with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/string_ops.h"

namespace filescreens::fuzz {

// A broken property is a crash to the fuzzer, which then keeps the input.
inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// A file of the fuzzer's own in the temporary directory, one per process,
// rewritten for each input and removed when the fuzzer ends normally.
struct ScratchFile {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("filescreens-fuzz-" + std::to_string(std::random_device{}()) + ".txt"))
                         .string();
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

inline const std::string& scratch_file() {
  static const ScratchFile file;
  return file.path;
}

inline void write_scratch(const std::string& bytes) {
  std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(static_cast<bool>(out.flush()), "the scratch file is written");
}

// What reading a file line by line until the end of its data gives: the
// lines, and the error number of the read that ends it (62 past the end, 15
// for a line beyond the string limit).
struct LinesRead {
  std::vector<std::string> lines;
  int error = 0;
  bool operator==(const LinesRead& other) const {
    return lines == other.lines && error == other.error;
  }
};

// The line rules written out plainly: the data ends at the first Ctrl-Z; a
// line ends at line_end, and with CR line ends an LF right after the CR
// belongs to the line end. At most max_lines lines are read.
inline LinesRead model_lines(const std::string& bytes, char line_end, std::size_t max_lines) {
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  LinesRead result;
  std::size_t pos = 0;
  while (result.lines.size() < max_lines) {
    if (pos == data.size()) {
      result.error = 62;
      break;
    }
    const std::size_t end = std::min(data.find(line_end, pos), data.size());
    if (end - pos > kMaxTextLength) {
      result.error = 15;
      break;
    }
    result.lines.push_back(data.substr(pos, end - pos));
    pos = end == data.size() ? end : end + 1;
    if (line_end == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  }
  return result;
}

}  // namespace filescreens::fuzz
