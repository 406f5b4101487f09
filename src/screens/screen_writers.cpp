#include "screens/screen_writers.h"

namespace filescreens {

void write_bulletin(const Config&, StampLine&) {}
void write_logon_screen(const Config&, StampLine&) {}

}  // namespace filescreens
