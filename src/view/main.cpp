// filescreens-view: shows display files as a caller of the board sees them,
// on the terminal or as an HTML page. "--help" or "--version" as the only
// argument prints the usage text or the version.
#include <optional>
#include <string>
#include <vector>

#include "platform/primitives.h"
#include "platform/program_options.h"
#include "view/viewer.h"

namespace {

constexpr char kHelp[] =
    "usage: filescreens-view [OPTION]... FILE...\n"
    "       filescreens-view [OPTION]... --html OUT.html FILE\n"
    "       filescreens-view --help | --version\n"
    "\n"
    "Shows display files (\"-\": standard input) as a caller sees them: @X colour\n"
    "codes as ANSI colours, CP437 bytes as their glyphs, 80 columns. On a terminal\n"
    "@CLS@ clears it and @PAUSE@ waits for a key; with --no-pause, or when input or\n"
    "output is not a terminal, both become marker lines. Off a terminal the text is\n"
    "plain, with LF line ends.\n"
    "\n"
    "  --no-pause        never wait or clear; show the marker lines\n"
    "  --color=WHEN      auto (colours on a terminal unless NO_COLOR is set),\n"
    "                    always (the terminal's bytes anywhere) or never\n"
    "  -o, --output OUT  write the text into OUT (\"-\": standard output)\n"
    "  --html OUT        write one self-contained HTML page of FILE into OUT\n"
    "  --force           write OUT even when its name ends in .BBS\n"
    "\n"
    "A regular OUT is replaced only by a complete output; a device or a FIFO is\n"
    "written as it is. An OUT that is one of the inputs is refused.\n"
    "Exit status: 0; 1 when a file could not be read or OUT is an input; 2 for a\n"
    "usage error; 61 when the output could not be written.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = filescreens::platform::program_arguments(argc, argv);
  // The test is whether a status came back, not its value: a status of 0 also ends the program
  // here, before viewer_main sees the arguments. An empty optional means there was no such
  // request.
  if (const std::optional<int> status =
          filescreens::answer_info_option(args, "filescreens-view", kHelp)) {
    return *status;
  }
  // The viewer's result becomes the exit status listed in the help text.
  return filescreens::view::viewer_main(args);
}
