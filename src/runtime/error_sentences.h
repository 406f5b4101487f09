// The line in plain words that follows a run error's report: one sentence
// for each location of the run, its wording picked by the error number, filled
// with what the step was about (a value of the configuration file by its line,
// the name the failing call was given) and the system's reason for the failure.
#pragma once

#include <string>
#include <vector>

#include "runtime/run_error.h"

namespace filescreens {

// What the sentences name besides the failing call: the configuration file's
// path as given and, once they are read, its lines in file order.
struct ReportContext {
  std::string config_file;
  std::vector<std::string> config_lines;
};

// The configuration reader notes the file as it opens it and its lines once
// they are read; a report made from then on names them.
void note_config_file(const std::string& path);
void note_config_lines(const std::vector<std::string>& lines);
const ReportContext& report_context();

// The sentence for the error, without a program name or a line end. Every
// value stands between double quotes as the console shows it (control codes
// as glyphs); the system's reason follows a colon where the wording keeps it.
std::string error_sentence(const RunError& error, const ReportContext& context = report_context());

}  // namespace filescreens
