// The clock reading turned into the stamp's texts in a chosen time zone,
// set through TZ as POSIX hosts read it.
#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runtime/date_time.h"

namespace filescreens {
namespace {

// Sets TZ for one test and puts the old value back.
struct TimeZone {
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (saved.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", saved.c_str(), 1);
    }
    ::tzset();
  }
  std::string saved;
};

TEST(DateTime, OneReadingRoundedAsAWhole) {
  const TimeZone utc("UTC");
  constexpr std::int64_t kLastSecondOf1999 = 946684799;  // 12-31-1999 23:59:59 UTC
  struct Case {
    os::ClockReading reading;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{kLastSecondOf1999, 49}, "12-31-1999", "23:59:59"},
      {{kLastSecondOf1999, 50}, "01-01-2000", "00:00:00"},
      {{kLastSecondOf1999, 99}, "01-01-2000", "00:00:00"},
      {{kLastSecondOf1999 + 1, 0}, "01-01-2000", "00:00:00"},
      // 02-28-2000 23:59:59.75: a leap year, so the next day is 02-29.
      {{951782399, 75}, "02-29-2000", "00:00:00"},
      // 11-09-2004 10:59:59.75 and 14:05:09.62.
      {{1099997999, 75}, "11-09-2004", "11:00:00"},
      {{1100009109, 62}, "11-09-2004", "14:05:10"},
  };
  for (const Case& c : cases) {
    const DateTimeText text = date_time_text(c.reading);
    EXPECT_EQ(text.date, c.date) << c.reading.seconds << "." << c.reading.hundredths;
    EXPECT_EQ(text.time, c.time) << c.reading.seconds << "." << c.reading.hundredths;
  }
}

}  // namespace
}  // namespace filescreens
