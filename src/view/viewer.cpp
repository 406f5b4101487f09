#include "view/viewer.h"

#include <cstdio>
#include <optional>

#include "view/render_files.h"
#include "view/terminal.h"

namespace filescreens::view {
namespace {

constexpr char kUsage[] =
    "usage: filescreens-view [--no-pause] FILE... | filescreens-view --html OUT.html FILE\n";

struct ViewOptions {
  bool no_pause = false;
  std::string html_out;  // empty: show on standard output
  std::vector<std::string> files;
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

int show_on_terminal(const ViewOptions& options) {
  // Only a terminal that stops at the pauses is cleared; otherwise clears
  // are marked, so a screen is not wiped before it could be read.
  const bool stops = !options.no_pause && input_is_terminal() && output_is_terminal();
  return show_files(options.files, stops ? TerminalMode::kScreen : TerminalMode::kLog,
                    colour_turned_off() ? Colouring::kNone : Colouring::kAnsi);
}

}  // namespace

int viewer_main(const std::vector<std::string>& args) {
  const std::optional<ViewOptions> options = parse_options(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return options->html_out.empty() ? show_on_terminal(*options)
                                   : write_page(options->files.front(), options->html_out);
}

}  // namespace filescreens::view
