// Where a command's output and its messages go. Each target (standard output
// or standard error, a redirection's file, the null device) gathers its bytes
// in a buffer and is written in large chunks, so that a long listing is never
// held whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/primitives.h"

namespace filescreens::cmd {

struct Output {
  platform::Handle target = platform::standard_output();  // kNoHandle: the null device
  std::string pending;                                    // not yet written
  bool failed = false;                                    // some of the bytes could not be written
};

// A target that nothing has been put to yet.
inline Output output_to(platform::Handle target) {
  return Output{target, {}, false};
}

// A command's two streams, each one of the targets: after 2>&1 both name one,
// so the output and the messages arrive in the order they were put.
struct Streams {
  std::vector<Output> targets = {output_to(platform::standard_output()),
                                 output_to(platform::standard_error())};
  std::size_t output = 0;
  std::size_t messages = 1;
};

// Appends bytes; once a chunk's worth waits, it is written to the target.
void put(Output& out, std::string_view bytes);
void put_output(Streams& streams, std::string_view bytes);
// One line of the messages, written at once (together with the output put
// before it, when both go to one target).
void put_message(Streams& streams, const std::string& message);
// Writes what waits and closes the redirections' files (standard output and
// standard error stay open); false when any of the output could not be
// written or its file's close failed, which the messages then say.
bool finish_streams(Streams& streams);

}  // namespace filescreens::cmd
