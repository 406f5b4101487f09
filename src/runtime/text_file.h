// Sequential text files named by file numbers. Lines are written with CR LF;
// on reading a CR ends a line (with an LF right after it), and a Ctrl-Z or the
// end of the file ends the data. Every failure raises a run error.
#pragma once

#include <cstdint>
#include <string>

namespace filescreens {

using FileNumber = std::int16_t;

// The lowest file number, counting from 1, that is not open.
FileNumber next_free_file();
// Opens an existing file; 64 for a bad name, 55 when the number is open, 53 when missing.
void open_for_reading(FileNumber number, const std::string& name);
// Opens or creates the file and empties it; a read-only file is 75.
void open_for_writing(FileNumber number, const std::string& name);
// The next line without its line end; 62 when no data is left, 15 when too long.
std::string read_line(FileNumber number);
// One piece of text (nothing for an empty one); a short write is 61.
void write_text(FileNumber number, const std::string& text);
// Writes CR LF.
void end_line(FileNumber number);
// True at the end of the file or at a Ctrl-Z; consumes nothing.
bool at_end_of_file(FileNumber number);
// The file's length in bytes, every byte written so far counted.
std::int32_t file_length(FileNumber number);
// Closes the file; a number that is not open, or a failing close, is ignored.
void close_file(FileNumber number);
// Closes every file still open (end of the run).
void close_all_files();

// For files written by hand on a host whose editors end lines with LF: true
// when the data of a file open for reading holds a CR before its end.
bool data_holds_cr(FileNumber number);
// From now on this file's lines end at an LF instead of a CR.
void use_lf_line_ends(FileNumber number);

}  // namespace filescreens
