// Fuzz target: the text-file line reader over arbitrary bytes and buffer
// boundaries. The lines read in blocks of some size must be the very lines
// read one byte at a time, and those of the plain model of the line rules.
//
// The first input byte chooses how the file is read: bit 0 LF line ends,
// bit 1 reads without asking at_end_of_file first, and the other bits the
// block size (0 is the ordinary block size). The rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/run_error.h"
#include "runtime/string_ops.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

struct Way {
  bool lf_line_ends;
  bool ask_end_first;
  std::size_t block_size;
};

fuzz::LinesRead read_lines(const Way& way) {
  set_read_block_size(way.block_size);
  const FileNumber file = next_free_file();
  open_for_reading(file, fuzz::scratch_file());
  set_read_block_size(0);
  if (way.lf_line_ends) use_lf_line_ends(file);
  fuzz::LinesRead result;
  try {
    for (;;) {
      if (way.ask_end_first && at_end_of_file(file)) {
        // At the end, a read is error 62 and the end stays where it is.
        try {
          read_line(file);
        } catch (const RunError& error) {
          result.error = error.number;
        }
        fuzz::check(result.error == 62, "a read at the end of the data is error 62");
        fuzz::check(at_end_of_file(file), "the end of the data stays");
        break;
      }
      result.lines.push_back(read_line(file));
    }
  } catch (const RunError& error) {
    result.error = error.number;
  }
  close_file(file);
  return result;
}

}  // namespace
}  // namespace filescreens

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filescreens;
  if (size == 0) return 0;
  const Way way{(data[0] & 1) != 0, (data[0] & 2) != 0, static_cast<std::size_t>(data[0] >> 2)};
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::write_scratch(bytes);

  const fuzz::LinesRead blocks = read_lines(way);
  const fuzz::LinesRead bytewise = read_lines({way.lf_line_ends, way.ask_end_first, 1});
  fuzz::check(blocks == bytewise, "the lines do not depend on the block size");
  const char line_end = way.lf_line_ends ? '\n' : '\r';
  fuzz::check(blocks == fuzz::model_lines(bytes, line_end, bytes.size() + 1),
              "the lines follow the line rules");
  fuzz::check(next_free_file() == 1, "no file stays open");
  return 0;
}
