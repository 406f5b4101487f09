// The interpreter's file commands (IF EXIST, DEL, COPY), the matching of
// directory entries that DIR shares, and the null device's name. They take
// the normal files of kNormalFiles; a read-only file is one that
// dos::is_read_only names.
#pragma once

#include <string>
#include <vector>

#include "cmd/command_line.h"
#include "cmd/output.h"
#include "platform/dos_pattern.h"
#include "platform/dos_rules.h"

namespace filescreens::cmd {

// A directory ("" the current one, else ending in a separator) and a name pattern.
using Target = PatternParts;

constexpr char kAccessDeniedMessage[] = "Access denied";
// A directory whose entries failed to be read after it was opened: what was
// read of it is never taken for the whole.
constexpr char kDirectoryReadMessage[] = "Error reading directory";

// Fails with kDirectoryReadMessage when the fault says that the directory's
// entries failed to be read partway.
void refuse_partial_read(const dos::Fault& fault);

// Fails with kAccessDeniedMessage for a read-only file, whoever runs the
// command (root included). DEL gets the same refusal from the DOS rules.
void refuse_read_only(const std::string& name);

// Whether a name stands for the null device, as NUL does on DOS: its last
// component (a ":" after it left out) is NUL in any case, with or without an
// extension ("nul", "NUL.TXT", "gen\Nul.dat"), and its directory part is
// empty or an existing directory. Nothing is ever created under such a name.
bool names_null_device(const std::string& name);

// The entries of target.dir that match target.name and that admit takes, in
// directory order; none when the directory cannot be opened, and
// refuse_partial_read's failure when it fails partway.
std::vector<dos::DirEntry> listable_entries(const Target& target, const AttributeSet& admit);

// The command that runs the rest of a line, as the interpreter dispatches it.
using RunLine = int (*)(const std::vector<Word>& words, Streams& streams);

// IF EXIST name command: runs the command when a normal file matches name,
// or when name stands for the null device (names_null_device).
int run_if(const std::vector<Word>& args, Streams& streams, RunLine run);
// DEL pattern...: deletes the matching normal files, never asking.
int run_del(const std::vector<Word>& args, Streams& streams);
// COPY source destination: one file into a directory or onto a name; onto
// the null device the source is only read.
int run_copy(const std::vector<Word>& args, Streams& streams);

}  // namespace filescreens::cmd
