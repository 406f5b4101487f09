// filescreens-view: shows display files as a caller of the board sees them,
// on the terminal or as an HTML page. "--help" or "--version" as the only
// argument prints the usage text or the version.
#include <cstdio>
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

int print(const std::string& text) {
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  switch (filescreens::info_option(args.size() == 1 ? args[0] : "")) {
    case filescreens::InfoOption::kHelp:
      return print(kHelp);
    case filescreens::InfoOption::kVersion:
      return print(filescreens::version_line("filescreens-view"));
    case filescreens::InfoOption::kNone:
      break;
  }
  return filescreens::view::viewer_main(args);
}
