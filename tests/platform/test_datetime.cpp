/*
 * Checks the day-number date helpers. A value counts days from 1899-12-30, and its fraction is the
 * time of day. The tests cover encoding and decoding fields, text forms and their parsers,
 * clamping of values outside the calendar, Unix-second conversion under the TZ variable, and the
 * number-to-text helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "platform/DateTime.h"

namespace {

// One second as a fraction of a day, about 1.157e-5. It is used as the tolerance wherever text
// keeps only whole seconds.
constexpr double OneSecond = 1.0 / 86400.0;

// Time fields default to zero, so Fields(y, mo, d) is midnight of that day.
DateTimeFields Fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  DateTimeFields f;
  f.Year = y;
  f.Month = mo;
  f.Day = d;
  f.Hour = h;
  f.Minute = mi;
  f.Second = s;
  f.Millisecond = ms;
  return f;
}

// Calendar dates, their day numbers and their text forms.
struct DayCase {
  DateTimeFields F;
  double Value;
  const char* Text;
};

// Worked numbers: day 0 is 1899-12-30, so 1900-01-01 is 2. February 1 is 2 + 31 = 33, and March 1
// is 33 + 28 = 61. The noon case ends in .5 and the 06:00 case in .25.
const DayCase DayCases[] = {
    {Fields(1899, 12, 30), 0.0, "1899-12-30"},
    {Fields(1900, 1, 1), 2.0, "1900-01-01"},
    {Fields(1900, 3, 1), 61.0, "1900-03-01"},  // 1900 is not a leap year
    {Fields(2000, 1, 1, 12), 36526.5, "2000-01-01 12:00:00"},
    {Fields(2024, 2, 29, 6), 45351.25, "2024-02-29 06:00:00"},
    {Fields(2026, 12, 13, 18, 0, 0), 46369.75, "2026-12-13 18:00:00"},
    {Fields(9999, 12, 31), 2958465.0, "9999-12-31"},
    // Before day 0 the fraction still counts forward from midnight.
    {Fields(1899, 12, 29, 6), -1.25, "1899-12-29 06:00:00"},
};

// Each case goes round four ways: fields to number, number back to fields, number to text, and
// text back to number.
TEST(DateTime, EncodesDecodesAndFormatsCalendarDates) {
  for (const DayCase& c : DayCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.F), c.Value);
    const DateTimeFields back = DecodeDateTime(c.Value);
    EXPECT_EQ(back.Year, c.F.Year);
    EXPECT_EQ(back.Month, c.F.Month);
    EXPECT_EQ(back.Day, c.F.Day);
    EXPECT_EQ(back.Hour, c.F.Hour);
    EXPECT_EQ(back.Minute, c.F.Minute);
    EXPECT_EQ(back.Second, c.F.Second);
    EXPECT_EQ(DateTimeToStr(c.Value), c.Text);
    const auto parsed = TryStrToDateTime(c.Text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_DOUBLE_EQ(*parsed, c.Value);
  }
}

TEST(DateTime, TextLeavesOutTheTimeOnlyAtExactMidnight) {
  const double day = EncodeDateTime(Fields(2026, 1, 2));
  EXPECT_EQ(DateTimeToStr(day), "2026-01-02");
  EXPECT_EQ(DateTimeToStr(day + OneSecond), "2026-01-02 00:00:01");
  // The 400 ms are dropped before deciding whether the time is midnight, so the time part is still
  // left out.
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(Fields(2026, 1, 2, 0, 0, 0, 400))), "2026-01-02");
  // Milliseconds are cut off, never rounded up into the next second (or day).
  const double lastMoment = EncodeDateTime(Fields(2026, 1, 2, 23, 59, 59, 999));
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(Fields(2026, 1, 2, 23, 59, 59, 600))),
            "2026-01-02 23:59:59");
  EXPECT_EQ(DateTimeToStr(lastMoment), "2026-01-02 23:59:59");
  EXPECT_EQ(TimeToStr(lastMoment), "23:59:59");
  EXPECT_EQ(DateToStr(lastMoment), "2026-01-02");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(Fields(2026, 1, 2, 8, 5, 9, 500))), "2026-01-02 08:05:09");
  // A whole second stored a hair below itself (a day fraction read back from
  // text) is still that second.
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(Fields(2026, 1, 2, 17)) - 1e-10), "2026-01-02 17:00:00");
  // 1e-10 day is about 8.6 microseconds. That is close enough below the next midnight to count as
  // that midnight, so only the date of January 3 is printed.
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(Fields(2026, 1, 3)) - 1e-10), "2026-01-03");
  EXPECT_EQ(TimeToStr(EncodeDateTime(Fields(2026, 1, 2, 8, 5, 9))), "08:05:09");
  EXPECT_EQ(DateToStr(EncodeDateTime(Fields(2026, 1, 2, 8, 5, 9))), "2026-01-02");
}

TEST(DateTime, WrittenTextReadsBackToTheSameSecond) {
  // The odd step gives many different fractions of a day, and the range crosses day 0 into
  // negative values. The tolerance is one second because the text keeps whole seconds.
  for (double v = -700.0; v < 80000.0; v += 123.456789) {
    const std::string text = DateTimeToStr(v);
    SCOPED_TRACE(text);
    const auto back = TryStrToDateTime(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(*back, v, OneSecond);
  }
}

TEST(DateTime, ParserAcceptsTheFixedFormOnly) {
  struct Case {
    const char* Text;
    std::optional<double> Expected;
  };
  // Surrounding spaces, one-digit months and days, and a time without seconds are accepted. A lone
  // hour, a 12-hour suffix, a dotted date and a five-digit year are refused, as is 2026-02-29,
  // since 2026 is not a leap year.
  const Case cases[] = {
      {"  2026-12-13  ", 46369.0},
      {"2026-12-13 18:00", 46369.75},
      {"2026-1-2", EncodeDateTime(Fields(2026, 1, 2))},
      {"", std::nullopt},
      {"2026-02-29", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-12-13 24:00:00", std::nullopt},
      {"2026-12-13 12:60", std::nullopt},
      {"2026-12-13 12", std::nullopt},
      {"2026-12-13x", std::nullopt},
      {"2026-12-13 12:00:00 PM", std::nullopt},
      {"13.12.2026", std::nullopt},
      {"12:00", std::nullopt},
      {"20261-12-13", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto got = TryStrToDateTime(c.Text);
    ASSERT_EQ(got.has_value(), c.Expected.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.Expected);
    }
  }
}

TEST(DateTime, TryEncodeRefusesImpossibleFields) {
  EXPECT_TRUE(TryEncodeDateTime(Fields(2024, 2, 29)).has_value());
  for (const DateTimeFields& f :
       {Fields(2023, 2, 29), Fields(2026, 4, 31), Fields(2026, 0, 1), Fields(0, 1, 1),
        Fields(2026, 1, 1, 24), Fields(2026, 1, 1, 0, 60), Fields(2026, 1, 1, 0, 0, 60),
        Fields(2026, 1, 1, 0, 0, 0, 1000)}) {
    // Rejects February 29 outside a leap year, April 31, month 0, year 0, and each time field one
    // past its largest value.
    EXPECT_FALSE(TryEncodeDateTime(f).has_value())
        << f.Year << "-" << f.Month << "-" << f.Day << " " << f.Hour << ":" << f.Minute;
  }
}

TEST(DateTime, TimeOfDayParser) {
  struct Case {
    const char* Text;
    std::optional<double> Hours;
  };
  // 12 AM is hour 0 and 12:15 pm is 12.25 hours. An hour above 12 with AM or PM is refused, as is
  // any unknown or trailing suffix.
  const Case cases[] = {
      {"14:00", 14.0},       {"14:00:30", 14.0 + 30.0 / 3600},
      {"2:00pm", 14.0},      {"2:00 PM", 14.0},
      {"0", 0.0},            {"9:30 am", 9.5},
      {"12:00 AM", 0.0},     {"12:15 pm", 12.25},
      {" 23:59:59 ", 23.0 + 59.0 / 60 + 59.0 / 3600},
      {"", std::nullopt},    {"24:00", std::nullopt},
      {"14:60", std::nullopt}, {"13:00 PM", std::nullopt},
      {"2:00 xm", std::nullopt}, {"2:00pmx", std::nullopt},
      {"14:", std::nullopt}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto got = TryStrToTime(c.Text);
    ASSERT_EQ(got.has_value(), c.Hours.has_value());
    if (got) {
      // The parser returns a fraction of a day, so the expected hours are divided by 24 before
      // comparing.
      EXPECT_NEAR(*got, *c.Hours / 24.0, 1e-12);
    }
  }
}

// Block-out times are stored as plain numbers; whatever a hand-edited file
// holds must still format without overflowing.
TEST(DateTime, ValuesOutsideTheCalendarAreHeldAtItsEnds) {
  // Values far outside the calendar are held at its ends: huge values give the last second of
  // 9999-12-31, huge negative values give 0001-01-01. NaN prints as day 0.
  EXPECT_EQ(DateTimeToStr(1e300), "9999-12-31 23:59:59");
  EXPECT_EQ(DateTimeToStr(-1e300), "0001-01-01");
  EXPECT_EQ(TimeToStr(std::numeric_limits<double>::infinity()), "23:59:59");
  EXPECT_EQ(DateTimeToStr(std::numeric_limits<double>::quiet_NaN()), "1899-12-30");
  EXPECT_EQ(DecodeDateTime(1e20).Year, 9999);
}

TEST(DateTime, DateAndTimeParts) {
  EXPECT_DOUBLE_EQ(DateOf(46369.75), 46369.0);
  EXPECT_DOUBLE_EQ(TimeOf(46369.75), 0.75);
  // For a negative value the whole part is the day and the fraction counts forward from that day's
  // midnight. So -1.25 splits into day -1 and time 0.25, which is 06:00; it is not floored to -2.
  EXPECT_DOUBLE_EQ(DateOf(-1.25), -1.0);
  EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
}

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  // Records whether TZ was set at all, so the destructor can unset it instead of leaving an empty
  // value behind.
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    if (old != nullptr) Saved = old;
    Had = old != nullptr;
    Set(zone);
  }
  ~ScopedTimeZone() {
    if (Had) {
      setenv("TZ", Saved.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // tzset makes the C library read TZ again. Without it, the restored value would not take
    // effect for later tests.
    tzset();
  }
  static void Set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::string Saved;
  bool Had = false;
};

TEST(DateTime, UnixSecondsFollowTheLocalTimeZone) {
  ScopedTimeZone zone("UTC0");
  // 25569 is the day number of 1970-01-01. 86400 + 3600 seconds is one day and one hour later,
  // giving 25570 + 1/24.
  EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0);
  EXPECT_DOUBLE_EQ(UnixToDateTime(86400 + 3600), 25570.0 + 1.0 / 24);
  EXPECT_DOUBLE_EQ(DateTimeToUnixSeconds(25570.0 + 1.0 / 24), 86400 + 3600);
  // POSIX TZ offsets are written with the sign reversed, so CET-1 means local time is UTC plus one
  // hour.
  ScopedTimeZone::Set("CET-1");  // one hour east of UTC, no tz database needed
  EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0 + 1.0 / 24);
  EXPECT_DOUBLE_EQ(DateTimeToUnixSeconds(25569.0 + 1.0 / 24), 0);
  // 2026-12-13 14:30:15.250 local is 13:30:15.250 UTC.
  EXPECT_DOUBLE_EQ(DateTimeToUnixSeconds(*TryStrToDateTime("2026-12-13 14:30:15") + 0.25 / 86400),
                   1797168615.25);
}

TEST(DateTime, ConverterOfManyValuesKeepsEachDaysOffset) {
  // Central Europe by its rule: summer time from the last Sunday of March
  // 02:00 to the last Sunday of October 03:00.
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    DateTimeFields Local;
    double Unix;
  };
  // The two March rows are one second apart in Unix time, although their local clocks differ by an
  // hour, because local 02:00 to 02:59 does not exist that day. The two October 14:20 rows are
  // 90000 seconds apart, because the day between them lasts 25 hours.
  const Case cases[] = {
      {Fields(2026, 3, 29, 1, 59, 59), 1774745999},  // the last second of winter time
      {Fields(2026, 3, 29, 3, 0, 0), 1774746000},    // the first of summer time
      {Fields(2026, 3, 29, 3, 30, 15, 500), 1774747815.5},
      {Fields(2026, 10, 24, 14, 20, 0), 1792844400},  // summer time
      {Fields(2026, 10, 24, 14, 59, 59), 1792846799},
      {Fields(2026, 10, 25, 14, 20, 0), 1792934400},  // the same hour a day later, winter
      {Fields(2026, 10, 25, 3, 0, 0), 1792893600},
      {Fields(2026, 10, 25, 3, 59, 59, 999), 1792897199.999},
  };
  TUnixSecondsConverter toUnix;
  // Twice: converted afresh, then from the hours already converted.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      const TDateTime value = EncodeDateTime(c.Local);
      EXPECT_NEAR(toUnix(value), c.Unix, 1e-3) << DateTimeToStr(value) << " pass " << pass;
      // Each value is also run through the one-off DateTimeToUnixSeconds, so the reusable
      // converter and the single conversion must agree on every row.
      EXPECT_NEAR(DateTimeToUnixSeconds(value), c.Unix, 1e-3) << DateTimeToStr(value);
    }
  }
}

TEST(DateTime, NowIsTheLocalClock) {
  const double before = UnixToDateTime(std::time(nullptr));
  const double now = Now();
  const double after = UnixToDateTime(std::time(nullptr));
  EXPECT_GE(now, before);
  // time() gives whole seconds while Now can carry a fraction, so the upper bound allows one extra
  // second after the later reading.
  EXPECT_LT(now, after + OneSecond);
}

TEST(FloatText, FifteenSignificantDigitsAndADot) {
  struct Case {
    double Value;
    const char* Text;
  };
  // At fifteen significant digits, 1/3 is cut to fifteen threes, 2/3 rounds its last digit up, and
  // 0.1 + 0.2 prints as 0.3. The value 123456789012345678 switches to exponent form.
  const Case cases[] = {
      {0.0, "0"},
      {0.5, "0.5"},
      {-2.0, "-2"},
      {45000.25, "45000.25"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {123456789012345678.0, "1.23456789012346e+17"},
      {0.1 + 0.2, "0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FloatToStr(c.Value), c.Text);
    const auto back = TryStrToFloat(c.Text);
    ASSERT_TRUE(back.has_value());
    // The tolerance is relative to the value, so the 0.0 row must read back exactly.
    EXPECT_NEAR(*back, c.Value, std::fabs(c.Value) * 1e-14);
  }
}

TEST(FloatText, ParserRefusesAnythingButOneNumber) {
  EXPECT_EQ(TryStrToFloat(" 2.5 "), 2.5);
  EXPECT_EQ(TryStrToFloat("+3"), 3.0);
  EXPECT_EQ(TryStrToFloat("-0.25"), -0.25);
  EXPECT_EQ(TryStrToFloat("1e3"), 1000.0);
  // Not-a-number and infinity are no day numbers: the reader takes its default.
  for (const char* bad : {"", " ", "1,5", "abc", "1.5x", "0x10", "+-1", "1 2", "nan", "NAN", "-nan",
                          "inf", "-inf", "+inf", "infinity", "1e400"}) {
    // 1e400 overflows a double and is refused just like an explicit infinity.
    EXPECT_FALSE(TryStrToFloat(bad).has_value()) << bad;
  }
}

}  // namespace
