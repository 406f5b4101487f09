#include "view/viewer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/primitives.h"
#include "view/output.h"
#include "view/render_files.h"
#include "view/terminal.h"

namespace filescreens::view {
namespace {

constexpr char kUsage[] =
    "usage: filescreens-view [--no-pause] [--color=WHEN] [-o OUT] FILE... | "
    "filescreens-view --html OUT.html FILE\n";

enum class ColourWhen { kAuto, kAlways, kNever };

struct ViewOptions {
  bool no_pause = false;
  ColourWhen colour = ColourWhen::kAuto;
  bool html = false;
  std::string output;  // empty or "-": standard output
  bool force = false;
  std::vector<std::string> files;
};

// The options, or the reason they are wrong ("" when only the usage line
// is to be shown).
struct Parsed {
  std::optional<ViewOptions> options;
  std::string error;
};

struct ColourWord {
  const char* word;
  ColourWhen when;
};
constexpr ColourWord kColourWords[] = {
    {"auto", ColourWhen::kAuto}, {"always", ColourWhen::kAlways}, {"never", ColourWhen::kNever}};

std::optional<ColourWhen> colour_when(const std::string& word) {
  for (const ColourWord& c : kColourWords) {
    if (word == c.word) return c.when;
  }
  return std::nullopt;
}

// The options that are only switched on.
struct FlagOption {
  const char* name;
  bool ViewOptions::*flag;
};
constexpr FlagOption kFlagOptions[] = {{"--no-pause", &ViewOptions::no_pause},
                                       {"--force", &ViewOptions::force}};

// The options that name the output, each followed by the name: as the next
// argument, after "=" ("--output=page.txt") or, for "-o", joined ("-opage.txt").
struct OutputOption {
  const char* name;
  bool html;
};
constexpr OutputOption kOutputOptions[] = {{"--html", true}, {"--output", false}, {"-o", false}};

// The value after a long option's "=" or a short option's letter, and whether
// arg is that option at all.
std::optional<std::string> joined_value(const std::string& arg, const std::string& name) {
  if (arg.compare(0, name.size(), name) != 0 || arg.size() == name.size()) return std::nullopt;
  if (name[1] != '-') return arg.substr(name.size());
  if (arg[name.size()] != '=') return std::nullopt;
  return arg.substr(name.size() + 1);
}

// Takes args[i] (and the name after it) when it is one of the output options;
// "" when it is and the name is missing, nullopt when it is not one of them.
std::optional<std::string> take_output(const std::vector<std::string>& args, std::size_t& i,
                                       const OutputOption*& which) {
  for (const OutputOption& o : kOutputOptions) {
    which = &o;
    if (args[i] == o.name) return i + 1 < args.size() ? args[++i] : "";
    if (const std::optional<std::string> value = joined_value(args[i], o.name)) return value;
  }
  return std::nullopt;
}

Parsed failed(const std::string& error) {
  return Parsed{std::nullopt, error};
}

// One option at args[i] into options; the reason when it is wrong.
std::optional<std::string> take_option(const std::vector<std::string>& args, std::size_t& i,
                                       ViewOptions& options) {
  const std::string& arg = args[i];
  for (const FlagOption& f : kFlagOptions) {
    if (arg == f.name) {
      options.*f.flag = true;
      return std::nullopt;
    }
  }
  const std::optional<std::string> word =
      arg == "--color" ? "always" : joined_value(arg, "--color");
  if (word) {
    const std::optional<ColourWhen> when = colour_when(*word);
    if (!when) return "'" + arg + "': WHEN is auto, always or never";
    options.colour = *when;
    return std::nullopt;
  }
  const OutputOption* output = nullptr;
  const std::optional<std::string> name = take_output(args, i, output);
  if (!name) return "unknown option '" + arg + "'";
  if (name->empty()) return "option '" + std::string(output->name) + "' needs a file name";
  if (!options.output.empty() && options.html != output->html) {
    return std::string("--html and -o both name the output");
  }
  options.html = output->html;
  options.output = *name;
  return std::nullopt;
}

// Options come first; "--" ends them, and "-" alone is a file (standard input).
Parsed parse_options(const std::vector<std::string>& args) {
  ViewOptions options;
  std::size_t i = 0;
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    if (args[i] == "--") {
      ++i;
      break;
    }
    if (const std::optional<std::string> error = take_option(args, i, options))
      return failed(*error);
  }
  options.files.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (options.files.empty()) return failed("");
  if (options.html && options.files.size() != 1) return failed("--html shows one FILE");
  return Parsed{options, ""};
}

// Colours where a terminal shows them (or when asked for); the pauses only
// where someone at a terminal can answer them, and the terminal's own bytes
// only where a terminal (or a reader asking for colours) receives them.
TerminalMode mode_for(const ViewOptions& options, bool terminal) {
  const bool reads_keys =
      platform::is_terminal(platform::standard_input()) &&
      std::find(options.files.begin(), options.files.end(), "-") == options.files.end();
  if (terminal && reads_keys && !options.no_pause) return TerminalMode::kScreen;
  if (terminal || options.colour == ColourWhen::kAlways) return TerminalMode::kLog;
  return TerminalMode::kText;
}

Colouring colouring_for(const ViewOptions& options, bool terminal) {
  const bool on = options.colour == ColourWhen::kAlways ||
                  (options.colour == ColourWhen::kAuto && terminal && !colour_turned_off());
  return on ? Colouring::kAnsi : Colouring::kNone;
}

int view(const ViewOptions& options) {
  // The output is replaced at once or not at all: the viewer does not wait
  // for another process that holds the file open, as the tool's screens do.
  platform::set_held_file_wait(0);
  const OutputPlan plan = plan_output(options.output, options.force, options.files);
  if (options.html) {
    write_page(options.files.front(), plan);
    return 0;
  }
  Output out(plan);
  const int status = show_files(options.files, mode_for(options, out.terminal),
                                colouring_for(options, out.terminal), out);
  // A file written by name keeps what it held unless every input was shown.
  if (status == 0) finish_output(out);
  return status;
}

}  // namespace

int viewer_main(const std::vector<std::string>& args) {
  const Parsed parsed = parse_options(args);
  if (!parsed.options) {
    if (!parsed.error.empty()) std::fprintf(stderr, "filescreens-view: %s\n", parsed.error.c_str());
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  try {
    return view(*parsed.options);
  } catch (const ViewFailure& failure) {
    if (!failure.message.empty()) std::fprintf(stderr, "%s\n", failure.message.c_str());
    return failure.status;
  }
}

}  // namespace filescreens::view
