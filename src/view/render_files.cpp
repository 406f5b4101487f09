#include "view/render_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "view/html_render.h"
#include "view/terminal.h"

namespace filescreens::view {
namespace {

// Pieces are small enough that what one renders to stays small too.
constexpr std::size_t kPieceSize = 65536;

// A file being read ("-": standard input); closed when the value goes.
struct Input {
  explicit Input(const std::string& path) : name(input_name(path)), standard(path == "-") {
    if (standard) {
      file = platform::standard_input();
      return;
    }
    // A directory is refused alike on every host, as no file to read.
    if (identify_path(path).kind == EntryKind::kDirectory) {
      fail("read", name, std::strerror(EISDIR), kUnreadable);
    }
    const platform::Outcome<platform::Handle> opened =
        platform::open_file(path, platform::Access::kRead);
    if (opened.fault.failed()) fail("read", name, opened.fault, kUnreadable);
    file = opened.value;
  }
  ~Input() {
    if (!standard) platform::close_handle(file);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The next bytes that arrived; empty at the end.
  std::string_view next() {
    const platform::Outcome<std::size_t> got = platform::read_file(file, buffer, sizeof buffer);
    if (got.fault.failed()) fail("read", name, got.fault, kUnreadable);
    return std::string_view(buffer, got.value);
  }

  std::string name;
  bool standard;
  platform::Handle file = platform::kNoHandle;
  char buffer[kPieceSize];
};

// Writes what was rendered, stopping at each pause, and empties it; false
// when the user asked to stop there.
bool show(TerminalText& text, Output& out) {
  std::size_t written = 0;
  bool go_on = true;
  for (std::size_t pause : text.pauses) {
    write_to(out, std::string_view(text.bytes).substr(written, pause - written));
    written = pause;
    if (!wait_for_key()) {
      go_on = false;
      break;
    }
  }
  if (go_on) write_to(out, std::string_view(text.bytes).substr(written));
  text.bytes.clear();
  text.pauses.clear();
  return go_on;
}

// False when the user stopped at a pause.
bool show_file(const std::string& path, TerminalMode mode, Colouring colouring, Output& out) {
  Input input(path);
  TerminalRendering rendering = start_rendering(mode, colouring);
  bool shown_any = false;
  try {
    for (std::string_view piece = input.next(); !piece.empty(); piece = input.next()) {
      shown_any = true;
      render_piece(rendering, piece);
      if (!show(rendering.text, out)) return false;
    }
  } catch (const ViewFailure& failure) {
    // What was shown of the file ends as a whole row in the terminal's own
    // colours before the message.
    if (shown_any && failure.status == kUnreadable) {
      finish_rendering(rendering);
      show(rendering.text, out);
    }
    throw;
  }
  finish_rendering(rendering);
  return show(rendering.text, out);
}

}  // namespace

int show_files(const std::vector<std::string>& files, TerminalMode mode, Colouring colouring,
               Output& out) {
  int status = 0;
  for (const std::string& path : files) {
    try {
      if (!show_file(path, mode, colouring, out)) {
        write_to(out, colouring == Colouring::kAnsi ? "\x1b[0m\r\n" : "\r\n");
        return 130;
      }
    } catch (const ViewFailure& failure) {
      if (failure.status != kUnreadable) throw;
      std::fprintf(stderr, "%s\n", failure.message.c_str());
      status = kUnreadable;
    }
  }
  return status;
}

void write_page(const std::string& file, const OutputPlan& plan) {
  Input input(file);
  // The first bytes are read before the page is made, so a file that cannot
  // be read at all leaves no page behind.
  std::string_view piece = input.next();
  Output page(plan);
  HtmlRendering rendering = start_page(input.name, [&page](std::string& text) {
    write_to(page, text);
    text.clear();
  });
  for (; !piece.empty(); piece = input.next()) {
    render_piece(rendering, piece);
    write_to(page, rendering.text);
    rendering.text.clear();
  }
  finish_page(rendering);
  write_to(page, rendering.text);
  finish_output(page);
}

}  // namespace filescreens::view
