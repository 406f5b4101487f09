#include "runtime/date_time.h"

namespace filescreens {
namespace {

constexpr int kRoundUpHundredths = 50;

// Exactly two decimal digits: the tens and the units of the value.
std::string two_digits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::int64_t rounded_seconds(const os::ClockReading& reading) {
  return reading.seconds + (reading.hundredths >= kRoundUpHundredths ? 1 : 0);
}

std::string date_text(const os::LocalTime& moment) {
  return two_digits(moment.month) + "-" + two_digits(moment.day) + "-" +
         two_digits(moment.year / 100) + two_digits(moment.year % 100);
}

std::string time_text(const os::LocalTime& moment) {
  return two_digits(moment.hour) + ":" + two_digits(moment.minute) + ":" +
         two_digits(moment.second);
}

DateTimeText date_time_text(const os::ClockReading& reading) {
  // Rounding the whole moment (not the time of day alone) carries a round-up
  // at 23:59:59.50 into the next day, month and year.
  const os::LocalTime moment = os::local_time(rounded_seconds(reading));
  return {date_text(moment), time_text(moment)};
}

DateTimeText date_time_text_now() {
  return date_time_text(os::read_clock());
}

}  // namespace filescreens
