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

// A file that cannot be read or written; the message is the whole line.
struct ViewFailure {
  std::string message;
};

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw ViewFailure{"filescreens-view: cannot " + what + " " + path + ": " + std::strerror(error)};
}

// A file being read; closed when the value goes.
struct Input {
  explicit Input(const std::string& path) : path(path) {
    int error = 0;
    file = open_input(path, error);
    if (file < 0) fail("read", path, error);
  }
  ~Input() { close_input(file); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The next bytes that arrived; empty at the end.
  std::string_view next() {
    int error = 0;
    const long got = read_input(file, buffer, sizeof buffer, error);
    if (got < 0) fail("read", path, error);
    return std::string_view(buffer, static_cast<std::size_t>(got));
  }

  std::string path;
  int file;
  char buffer[kPieceSize];
};

void write_out(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// Writes what was rendered, stopping at each pause, and empties it; false
// when the user asked to stop there.
bool show(TerminalText& text) {
  std::size_t written = 0;
  bool go_on = true;
  for (std::size_t pause : text.pauses) {
    write_out(std::string_view(text.bytes).substr(written, pause - written));
    written = pause;
    if (!wait_for_key()) {
      go_on = false;
      break;
    }
  }
  if (go_on) write_out(std::string_view(text.bytes).substr(written));
  text.bytes.clear();
  text.pauses.clear();
  return go_on;
}

// False when the user stopped at a pause.
bool show_file(const std::string& path, TerminalMode mode, Colouring colouring) {
  Input input(path);
  TerminalRendering rendering = start_rendering(mode, colouring);
  bool shown_any = false;
  try {
    for (std::string_view piece = input.next(); !piece.empty(); piece = input.next()) {
      shown_any = true;
      render_piece(rendering, piece);
      if (!show(rendering.text)) return false;
    }
  } catch (const ViewFailure&) {
    // What was shown of the file ends as a whole row in the terminal's own
    // colours before the message.
    if (shown_any) {
      finish_rendering(rendering);
      show(rendering.text);
    }
    throw;
  }
  finish_rendering(rendering);
  return show(rendering.text);
}

// The page file; removed when the value goes before it was finished.
struct PageFile {
  explicit PageFile(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wb")) {
    if (file == nullptr) fail("write", path, errno);
  }
  ~PageFile() {
    if (file == nullptr) return;
    std::fclose(file);
    std::remove(path.c_str());
  }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  void write(std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
      fail("write", path, errno);
    }
    text.clear();
  }

  void finish() {
    std::FILE* done = file;
    file = nullptr;
    if (std::fclose(done) != 0) {
      const int error = errno;
      std::remove(path.c_str());
      fail("write", path, error);
    }
  }

  std::string path;
  std::FILE* file;
};

}  // namespace

int show_files(const std::vector<std::string>& files, TerminalMode mode, Colouring colouring) {
  int status = 0;
  for (const std::string& path : files) {
    try {
      if (!show_file(path, mode, colouring)) {
        write_out(colouring == Colouring::kAnsi ? "\x1b[0m\r\n" : "\r\n");
        return 130;
      }
    } catch (const ViewFailure& failure) {
      std::fprintf(stderr, "%s\n", failure.message.c_str());
      status = 1;
    }
  }
  return status;
}

int write_page(const std::string& file, const std::string& page_path) {
  try {
    Input input(file);
    // The first bytes are read before the page is made, so a file that
    // cannot be read at all leaves no page behind.
    std::string_view piece = input.next();
    PageFile page(page_path);
    HtmlRendering rendering = start_page(file, [&page](std::string& text) { page.write(text); });
    for (; !piece.empty(); piece = input.next()) {
      render_piece(rendering, piece);
      page.write(rendering.text);
    }
    finish_page(rendering);
    page.write(rendering.text);
    page.finish();
  } catch (const ViewFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace filescreens::view
