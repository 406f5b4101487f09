#include "runtime/date_time.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace filescreens {
namespace {

TEST(DateTime, Texts) {
  struct Case {
    os::LocalTime moment;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{1999, 12, 31, 23, 59, 59}, "12-31-1999", "23:59:59"},
      {{2000, 1, 1, 0, 0, 0}, "01-01-2000", "00:00:00"},
      {{2004, 11, 9, 14, 5, 9}, "11-09-2004", "14:05:09"},
      {{1980, 3, 1, 9, 7, 3}, "03-01-1980", "09:07:03"},
      {{2100, 2, 28, 10, 0, 0}, "02-28-2100", "10:00:00"},
      {{2345, 10, 10, 12, 34, 56}, "10-10-2345", "12:34:56"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(c.moment), c.date) << c.date;
    EXPECT_EQ(time_text(c.moment), c.time) << c.time;
  }
}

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
