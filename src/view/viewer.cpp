#include "view/viewer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "view/html_render.h"
#include "view/terminal.h"
#include "view/terminal_render.h"

namespace filescreens::view {
namespace {

constexpr char kUsage[] =
    "usage: filescreens-view [--no-pause] FILE... | filescreens-view --html OUT.html FILE\n";

struct ViewOptions {
  bool no_pause = false;
  std::string html_out;  // empty: show on standard output
  std::vector<std::string> files;
};

// A file that cannot be read or written; the message is the whole line.
struct ViewFailure {
  std::string message;
};

// Options come first; "--" ends them. Nothing means a usage error.
std::optional<ViewOptions> parse_options(const std::vector<std::string>& args) {
  ViewOptions options;
  std::size_t i = 0;
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    if (args[i] == "--") {
      ++i;
      break;
    } else if (args[i] == "--no-pause") {
      options.no_pause = true;
    } else if (args[i] == "--html" && i + 1 < args.size() && !args[i + 1].empty()) {
      options.html_out = args[++i];
    } else {
      return std::nullopt;
    }
  }
  options.files.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (options.files.empty()) return std::nullopt;
  if (!options.html_out.empty() && options.files.size() != 1) return std::nullopt;
  return options;
}

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw ViewFailure{"filescreens-view: cannot " + what + " " + path + ": " + std::strerror(error)};
}

std::string read_screen_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) fail("read", path, errno);
  std::string bytes;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) fail("read", path, error);
  return bytes;
}

void write_html_file(const std::string& path, const std::string& page) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("write", path, errno);
  const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
  const int error = errno;
  if (std::fclose(file) != 0 || !written) fail("write", path, written ? errno : error);
}

void write_out(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// Writes one rendered file, stopping at each pause; false when the user
// asked to stop there.
bool show(const TerminalText& text) {
  std::size_t written = 0;
  for (std::size_t pause : text.pauses) {
    write_out(text.bytes.substr(written, pause - written));
    written = pause;
    if (!wait_for_key()) return false;
  }
  write_out(text.bytes.substr(written));
  return true;
}

int show_files(const ViewOptions& options) {
  // Only a terminal that stops at the pauses is cleared; otherwise clears
  // are marked, so a screen is not wiped before it could be read.
  const bool stops = !options.no_pause && input_is_terminal() && output_is_terminal();
  const TerminalMode mode = stops ? TerminalMode::kScreen : TerminalMode::kLog;
  int status = 0;
  for (const std::string& path : options.files) {
    try {
      if (!show(render_for_terminal(read_screen_file(path), mode))) {
        write_out("\x1b[0m\r\n");
        return 130;
      }
    } catch (const ViewFailure& failure) {
      std::fprintf(stderr, "%s\n", failure.message.c_str());
      status = 1;
    }
  }
  return status;
}

int write_page(const ViewOptions& options) {
  const std::string& path = options.files.front();
  try {
    write_html_file(options.html_out, html_page(screen_panels(read_screen_file(path)), path));
  } catch (const ViewFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int viewer_main(const std::vector<std::string>& args) {
  const std::optional<ViewOptions> options = parse_options(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return options->html_out.empty() ? show_files(*options) : write_page(*options);
}

}  // namespace filescreens::view
