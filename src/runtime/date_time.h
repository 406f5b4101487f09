// The date and time texts of a screen's stamp line. Both come from one
// reading of the local clock, rounded to the nearest second as a whole, so
// the date and the time always name the same moment.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/os.h"

namespace filescreens {

// The date text and the time text of one moment.
struct DateTimeText {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS", 24-hour clock
};

// The reading's seconds, plus one when its hundredths are 50 or more.
std::int64_t rounded_seconds(const os::ClockReading& reading);

// Month, day and the year's four digits: "12-31-1999".
std::string date_text(const os::LocalTime& moment);
// Hours, minutes and seconds, each two digits: "14:05:09".
std::string time_text(const os::LocalTime& moment);

// The texts of the local date and time of the reading, rounded as a whole:
// 23:59:59.50 on 12-31-1999 gives 01-01-2000 00:00:00.
DateTimeText date_time_text(const os::ClockReading& reading);
// The texts of the present moment (one clock reading).
DateTimeText date_time_text_now();

}  // namespace filescreens
