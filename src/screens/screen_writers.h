// The bulletin and the logon screen, written in the current directory from
// the filtered list temp2.dat. Both screens of a run share one stamp line.
#pragma once

#include <string>

#include "config/config.h"

namespace filescreens {

// The stamp line of the run: empty until the first writer builds it.
using StampLine = std::string;

// Writes bulletin_file unless it is "NONE"; temp2.dat stays.
void write_bulletin(const Config& config, StampLine& stamp);
// Writes logon_file unless it is "NONE", then deletes temp2.dat.
void write_logon_screen(const Config& config, StampLine& stamp);

}  // namespace filescreens
