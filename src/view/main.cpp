// filescreens-view: shows display files as a caller of the board sees them,
// on the terminal or as an HTML page. "--help" or "--version" as the only
// argument prints the usage text or the version.
#include <optional>
#include <string>
#include <vector>

#include "runtime/program_options.h"
#include "view/viewer.h"

namespace {

constexpr char kHelp[] =
    "usage: filescreens-view [--no-pause] FILE...\n"
    "       filescreens-view --html OUT.html FILE\n"
    "       filescreens-view --help | --version\n"
    "\n"
    "Shows display files as a caller sees them: @X colour codes as ANSI colours,\n"
    "CP437 bytes as their glyphs, 80 columns. On a terminal @CLS@ clears it and\n"
    "@PAUSE@ waits for a key; with --no-pause, or when the output is not a\n"
    "terminal, both become marker lines. --html writes one self-contained HTML\n"
    "page of the file. Exit status: 0; 1 when a file could not be read or\n"
    "written; 2 for a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status =
          filescreens::answer_info_option(args, "filescreens-view", kHelp)) {
    return *status;
  }
  return filescreens::view::viewer_main(args);
}
