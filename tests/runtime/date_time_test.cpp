/*
 * Checks that a local time, given from year down to second, becomes a month-day-year date and a
 * 24-hour time.
 */
#include "runtime/date_time.h"

#include <gtest/gtest.h>

namespace filescreens {
namespace {

TEST(DateTime, Texts) {
  struct Case {
    os::LocalTime moment;
    const char* date;
    const char* time;
  };
  // Single digits get a leading zero, so 3, 1 and 1980 give "03-01-1980"; the texts keep 10 and 8
  // characters.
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

}  // namespace
}  // namespace filescreens
