#include "runtime/commands.h"

#include <optional>
#include <vector>

#include "platform/dos_pattern.h"
#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"

namespace filescreens {
namespace {

constexpr ErrorNumber kMissingInterpreter = ErrorNumber::kInvalidCall;
constexpr ErrorNumber kEmptyPattern = ErrorNumber::kInvalidCall;
constexpr ErrorNumber kUnquotable = ErrorNumber::kBadFileName;
constexpr ErrorNumber kKilledInterpreter = ErrorNumber::kDeviceFailure;  // a general failure

const std::string kComspec = "COMSPEC";

// The directory of the installed interpreter relative to the tool's own, as
// the build installs them (CMakeLists.txt).
const std::string kInstalledInterpreterDir = FILESCREENS_INSTALLED_INTERPRETER_DIR;

// The interpreter path of the first environment entry named exactly COMSPEC
// (followed by "=", a blank or nothing): the text after that one character,
// leading blanks skipped; "" when there is none.
std::string comspec_path() {
  for (const std::string& entry : os::environment()) {
    if (entry.compare(0, kComspec.size(), kComspec) != 0) continue;
    if (entry.size() == kComspec.size()) return std::string();
    const char follower = entry[kComspec.size()];
    if (follower != '=' && follower != ' ') continue;
    const std::size_t start = entry.find_first_not_of(' ', kComspec.size() + 1);
    return start == std::string::npos ? std::string() : entry.substr(start);
  }
  return std::string();
}

// The directory part of a path, its last separator left out ("" for none).
std::string directory_of(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Where the interpreter installed with the tool stands, in the order tried:
// in the installed layout, relative to the tool's own directory
// (../libexec/filescreens), then beside the tool (a build tree). None where
// the host has no such interpreter or cannot tell where the tool is.
std::vector<std::string> bundled_interpreter_places() {
  const std::string name = os::bundled_interpreter_name();
  std::string dir = directory_of(os::program_file());
  if (name.empty() || dir.empty()) return {};
  const std::string beside = dir + "/" + name;
  // The program's own path has its links resolved, so each ".." is the
  // directory above.
  std::string installed = kInstalledInterpreterDir;
  while (installed.compare(0, 3, "../") == 0) {
    installed.erase(0, 3);
    dir = directory_of(dir);
  }
  return {dir + "/" + installed + "/" + name, beside};
}

// The interpreter that COMSPEC names, used as it stands; where it names none,
// the one installed with the tool. Run error 5 when there is neither: the
// sentence names the place where the installed one should be.
std::string interpreter_path() {
  const std::string comspec = comspec_path();
  if (!comspec.empty()) return comspec;
  const std::vector<std::string> places = bundled_interpreter_places();
  for (const std::string& place : places) {
    const os::PathProbe probe = os::probe_path(place);
    if (probe.exists && !probe.directory) return place;
  }
  raise_run_error(kMissingInterpreter, {places.empty() ? "" : places.front(), ""});
}

// Characters that an interpreter reads as more than part of a name. The set
// is the same on every platform (",", ";" and "=" separate words like a
// blank), so a value stands for the same name whichever interpreter runs it.
bool needs_quotes(const std::string& value) {
  return value.find_first_of(" \t,;=<>|&^()%!") != std::string::npos ||
         (!value.empty() && value[0] == '/');
}

}  // namespace

int run_command(const std::string& command) {
  const std::string path = interpreter_path();
  flush_all_files();  // the command sees every byte written so far
  const os::InterpreterEnd end = os::run_interpreter(
      path, command,
      console_is_quiet() ? os::InterpreterMessages::kDiscarded : os::InterpreterMessages::kShown);
  // An interrupt while the command ran ends the run here: what the command
  // left (a listing cut short, say) is never used. Nor is what a killed one
  // left, whatever its state.
  stop_on_break();
  if (end.ending == os::Ending::kKilled) raise_run_error(kKilledInterpreter);
  return end.status;
}

std::string first_match(const std::string& pattern, const AttributeSet& attributes) {
  const PatternParts parts = split_pattern(pattern);
  for (const os::DirEntry& entry : os::list_directory(parts.dir, os::OnFailure::kEmpty)) {
    if (admits(attributes, entry) && name_matches(parts.name, entry.name)) return entry.name;
  }
  return "";
}

void delete_matching(const std::string& pattern) {
  if (pattern.empty()) raise_run_error(kEmptyPattern);
  const PatternParts parts = split_pattern(pattern);
  std::vector<std::string> matches;
  for (const os::DirEntry& entry : os::list_directory(parts.dir, os::OnFailure::kRaise)) {
    if (admits(kNormalFiles, entry) && name_matches(parts.name, entry.name)) {
      matches.push_back(entry.name);
    }
  }
  if (matches.empty()) raise_dos_error(DosCode::kFileNotFound);
  // The DOS rules refuse a read-only file themselves (75), root included.
  for (const std::string& name : matches) os::delete_file(parts.dir + name);
}

Unquotable why_unquotable(const std::string& value) {
  if (value.find('"') != std::string::npos) return Unquotable::kDoubleQuote;
  if (value.find('\0') != std::string::npos) return Unquotable::kNulByte;
  switch (os::interpreter_refusal(os::interpreter_name(value))) {
    case os::InterpreterRefusal::kExpanded:
      return Unquotable::kExpanded;
    case os::InterpreterRefusal::kPrefix:
      return Unquotable::kPrefix;
    case os::InterpreterRefusal::kNone:
      break;
  }
  return Unquotable::kNone;
}

FailedCall unquotable_call(Unquotable why) {
  return {"", why == Unquotable::kPrefix ? kUnreadablePrefix : ""};
}

std::string literal_name(const std::string& value) {
  const Unquotable why = why_unquotable(value);
  if (why != Unquotable::kNone) raise_run_error(kUnquotable, unquotable_call(why));
  const std::string name = os::interpreter_name(value);
  return needs_quotes(name) ? "\"" + name + "\"" : name;
}

}  // namespace filescreens
