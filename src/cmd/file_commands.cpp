/*
 * Runs IF EXIST, DEL and COPY by the DOS file rules. The three find existing files through
 * listable_entries, so a pattern and the attribute rule mean the same in each. A refusal through
 * fail ends the command at once, while DEL puts a message for a pattern or file it could not
 * handle and goes on, keeping status 1. IF and COPY ask names_null_device before they treat a name
 * as a file.
 */
#include "cmd/file_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/letter_case.h"

namespace filescreens::cmd {
namespace {

// The words of a command that are not switches; a switch other than the
// accepted ones fails.
std::vector<std::string> names_of(const std::vector<Word>& args,
                                  const std::vector<std::string>& accepted) {
  std::vector<std::string> names;
  for (const Word& word : args) {
    if (!word.is_switch) {
      names.push_back(word.text);
      continue;
    }
    // Letters are compared exactly with the accepted list and then dropped, so /Y or /F changes
    // nothing. All words are checked before the caller acts: DEL A.TXT /X fails with A.TXT still
    // there.
    for (const std::string& letter : switch_letters(word)) {
      bool known = false;
      for (const std::string& ok : accepted) known = known || letter == ok;
      if (!known) fail("Invalid switch - /" + letter);
    }
  }
  return names;
}

// Replaces the destination's bytes with the source's; the destination keeps
// its own permissions, a new one gets the usual ones.
bool copy_bytes(const std::string& from, const std::string& to) {
  // The source is opened first: when that fails, the destination has not been emptied yet.
  const platform::OwnedHandle in{dos::open_file(from, platform::Access::kRead).value};
  if (in.handle == platform::kNoHandle) return false;
  const platform::OwnedHandle out{dos::open_file(to, platform::Access::kEmptied).value};
  return out.handle != platform::kNoHandle && !platform::copy_data(in.handle, out.handle).failed();
}

// COPY onto the null device reads the source through, as DOS does, so that
// it tells whether the file can be read.
bool read_through(const std::string& from) {
  const platform::OwnedHandle in{dos::open_file(from, platform::Access::kRead).value};
  if (in.handle == platform::kNoHandle) return false;
  char block[65536];
  platform::Outcome<std::size_t> got;
  do {
    got = platform::read_file(in.handle, block, sizeof block);
  } while (got.value > 0);
  // The loop stops at the first read of zero bytes, which alone does not tell the end of the file
  // from a failure; that read's fault does.
  return !got.fault.failed();
}

std::string copied_line(int count) {
  char line[64];
  std::snprintf(line, sizeof line, "%9d file(s) copied.\r\n", count);
  return line;
}

}  // namespace

void refuse_partial_read(const dos::Fault& fault) {
  if (fault.code == DosCode::kReadFault) fail(kDirectoryReadMessage);
}

void refuse_read_only(const std::string& name) {
  if (dos::is_read_only(name)) fail(kAccessDeniedMessage);
}

bool names_null_device(const std::string& name) {
  // For "gen\Nul.dat" cut is 3, dir is "gen\" and last is "Nul.dat", whose part before the first
  // dot upper-cases to NUL. dir keeps its separator, so its length is where last begins.
  const std::size_t cut = name.find_last_of("\\/");
  const std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  std::string last = name.substr(dir.size());
  if (!last.empty() && last.back() == ':') last.pop_back();
  return ascii_upper(last.substr(0, last.find('.'))) == "NUL" &&
         (dir.empty() || dos::is_directory(dir));
}

// Filters the listing where it stands: a big directory is held once, not twice.
std::vector<dos::DirEntry> listable_entries(const Target& target, const AttributeSet& admit) {
  dos::Outcome<std::vector<dos::DirEntry>> listed = dos::list_directory(target.dir);
  // Faults other than a partial read pass here, so a directory that could not be opened counts as
  // one without a match.
  refuse_partial_read(listed.fault);
  std::vector<dos::DirEntry> entries = std::move(listed.value);
  const auto left_out = [&](const dos::DirEntry& entry) {
    return !admits(admit, entry) || !name_matches(target.name, entry.name);
  };
  entries.erase(std::remove_if(entries.begin(), entries.end(), left_out), entries.end());
  return entries;
}

int run_if(const std::vector<Word>& args, Streams& streams, RunLine run) {
  if (args.size() < 3 || args[0].is_switch || ascii_upper(args[0].text) != "EXIST") {
    fail("The syntax of the command is incorrect.");
  }
  const std::string& name = args[1].text;
  if (!names_null_device(name) && listable_entries(split_pattern(name), kNormalFiles).empty()) {
    return 0;
  }
  // The command starts at the third word: EXIST A.TXT DEL B.TXT runs DEL B.TXT.
  return run(std::vector<Word>(args.begin() + 2, args.end()), streams);
}

int run_del(const std::vector<Word>& args, Streams& streams) {
  const std::vector<std::string> patterns = names_of(args, {"Q", "F"});
  if (patterns.empty()) fail("The syntax of the command is incorrect.");
  int status = 0;
  for (const std::string& pattern : patterns) {
    const Target target = split_pattern(pattern);
    // The matches are gathered before the first deletion, so the directory is not read while it
    // changes.
    const std::vector<dos::DirEntry> matches = listable_entries(target, kNormalFiles);
    if (matches.empty()) {
      put_message(streams, "Could Not Find " + pattern);
      status = 1;
    }
    for (const dos::DirEntry& entry : matches) {
      // The rules refuse a read-only file as refuse_read_only does.
      if (dos::delete_file(target.dir + entry.name).failed()) {
        put_message(streams, kAccessDeniedMessage);
        status = 1;
      }
    }
  }
  return status;
}

int run_copy(const std::vector<Word>& args, Streams& streams) {
  const std::vector<std::string> names = names_of(args, {"Y", "B"});
  if (names.size() != 2) fail("The syntax of the command is incorrect.");
  const Target source = split_pattern(names[0]);
  const std::vector<dos::DirEntry> matches = listable_entries(source, kNormalFiles);
  if (matches.empty()) fail("The system cannot find the file specified.");
  if (matches.size() > 1) fail("Only one file can be copied at a time.");
  const std::string from = source.dir + matches[0].name;
  if (names_null_device(names[1])) {
    if (!read_through(from)) fail("The file could not be copied.");
    put_output(streams, copied_line(1));
    return 0;
  }
  std::string to = names[1];
  if (dos::is_directory(to)) to += "\\" + matches[0].name;
  // The directory step must come first: copying gen\A.TXT to gen then compares gen\A.TXT with
  // itself and is refused. The test must precede copy_bytes, which empties the destination on
  // opening and would empty the source with it.
  if (dos::same_file(from, to)) fail("The file cannot be copied onto itself.");
  refuse_read_only(to);
  if (!copy_bytes(from, to)) fail("The file could not be copied.");
  put_output(streams, copied_line(1));
  return 0;
}

}  // namespace filescreens::cmd
