// Sequential text files named by file numbers. Lines are written with CR LF;
// on reading a CR ends a line (with an LF right after it), and a Ctrl-Z or the
// end of the file ends the data. Every failure raises a run error.
// Written bytes wait in a buffer of the file's own until it fills, until the
// file's length is asked for, until it is closed, until flush_file or until
// flush_all_files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace filescreens {

using FileNumber = std::int16_t;

// A disk file is read in blocks of this many bytes (a device byte by byte).
constexpr std::size_t kReadBlockSize = 128 * 1024;
// Written bytes go to the operating system once this many are waiting: a
// screen of 100,000 names goes out in about 30 writes.
constexpr std::size_t kWriteBlockSize = 256 * 1024;

enum class FlushFailure {
  kRaise,   // the first failing write raises its run error
  kIgnore,  // a run error is already being reported: write what can be written
};

// The lowest file number, counting from 1, that is not open.
FileNumber next_free_file();
// Opens an existing file; 64 for a bad name, 55 when the number is open, 53 when missing.
void open_for_reading(FileNumber number, const std::string& name);
// Opens or creates the file and empties it; a read-only file is 75.
void open_for_writing(FileNumber number, const std::string& name);
// The next line without its line end; 62 when no data is left, 15 when too long.
std::string read_line(FileNumber number);
// The same into line, whose room is used again: a long list reads without
// making a string per line.
void read_line_into(FileNumber number, std::string& line);
// One piece of text (nothing for an empty one); a short write is 61.
void write_text(FileNumber number, const std::string& text);
// Writes CR LF.
void end_line(FileNumber number);
// write_text and end_line in one step.
void write_line(FileNumber number, std::string_view text);
// The pieces one after another and that many blanks as one line, straight
// into the file's buffer; the caller has checked the line against the string
// limit.
void write_line(FileNumber number, std::initializer_list<std::string_view> pieces,
                std::size_t blanks);
// True at the end of the file or at a Ctrl-Z; consumes nothing.
bool at_end_of_file(FileNumber number);
// Writes what waits in the buffer of a file open for writing; a failing write raises.
// Every writer calls it at its writing step: a failed write then reports that step, no later one.
void flush_file(FileNumber number);
// The file's length in bytes, every byte written so far counted (the buffer
// is written first, so a failing write raises here).
std::int32_t file_length(FileNumber number);
// Writes what waits in the buffer and closes the file; a failing write raises
// (the file is closed all the same), and so does a failing close of a file
// open for writing. A number that is not open, or a failing close of a file
// open for reading, is ignored.
void close_file(FileNumber number);
// Writes what waits in the buffers of all open files (before a command runs,
// before the run ends). A buffer whose write fails is dropped.
void flush_all_files(FlushFailure on_failure = FlushFailure::kRaise);
// Closes every file still open (end of the run); what waits in their buffers
// is written, and a failing write is ignored.
void close_all_files();

// For files written by hand on a host whose editors end lines with LF: true
// when the data of a file open for reading holds a CR before its end.
bool data_holds_cr(FileNumber number);
// True when the data of a file open for reading, as its lines are read (up to
// its first Ctrl-Z), is empty or ends with CR LF; and for a device, whose end
// is not known before it is read.
bool data_ends_in_crlf(FileNumber number);
// From now on this file's lines end at an LF instead of a CR.
void use_lf_line_ends(FileNumber number);

// For tests and fuzzing: disk files opened from now on are read in blocks of
// this many bytes instead of kReadBlockSize (0 goes back to kReadBlockSize).
// The lines read are the same whatever the size; only the reads differ.
void set_read_block_size(std::size_t size);

}  // namespace filescreens
