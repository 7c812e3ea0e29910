#include "platform/DateTime.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <ctime>

#include "platform/TextUtil.h"

namespace {

// Day 0 of the day numbers (1899-12-30) counted from 1970-01-01.
constexpr std::int64_t UnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Splits a day number into its calendar day and the time of day counted in
// units of `unitMs` milliseconds (rounded). Before day 0 the fraction still
// counts forward from midnight (-1.25 is 1899-12-29 06:00), as day numbers do.
struct SplitValue {
  std::int64_t Day;
  std::int64_t Units;
};

// The day numbers of 0001-01-01 and of 9999-12-31 23:59:59: text forms and
// fields exist only in between, so values from hand-edited files are held
// there instead of overflowing the calendar arithmetic.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958465.0 + 86399.0 / 86400.0;

SplitValue Split(TDateTime value, std::int64_t unitMs) {
  if (std::isnan(value)) return {0, 0};
  if (value < MinDateTime) value = MinDateTime;
  if (value > MaxDateTime) value = MaxDateTime;
  double whole = std::trunc(value);
  const double frac = std::fabs(value - whole);
  const std::int64_t unitsPerDay = static_cast<std::int64_t>(MSecsPerDay) / unitMs;
  auto units = static_cast<std::int64_t>(std::llround(frac * static_cast<double>(unitsPerDay)));
  auto day = static_cast<std::int64_t>(whole);
  if (units >= unitsPerDay) {
    units -= unitsPerDay;
    day += 1;
  }
  return {day, units};
}

// A small cursor over text for the parsers below.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : Text(text) {}
  bool AtEnd() const { return Pos == Text.size(); }
  // Reads 1..maxDigits decimal digits.
  bool Number(int maxDigits, int& out) {
    std::size_t start = Pos;
    int v = 0;
    while (Pos < Text.size() && Pos - start < static_cast<std::size_t>(maxDigits) &&
           Text[Pos] >= '0' && Text[Pos] <= '9') {
      v = v * 10 + (Text[Pos] - '0');
      ++Pos;
    }
    out = v;
    return Pos > start && (Pos == Text.size() || Text[Pos] < '0' || Text[Pos] > '9');
  }
  bool Char(char c) {
    if (Pos < Text.size() && Text[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
  bool Blanks() {
    std::size_t start = Pos;
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    return Pos > start;
  }
  std::string_view Rest() const { return Text.substr(Pos); }

 private:
  std::string_view Text;
  std::size_t Pos = 0;
};

// "h:nn[:ss[.zzz]]" (or a bare hour) into fields; no am/pm here.
bool ScanClock(Scanner& s, DateTimeFields& f) {
  if (!s.Number(2, f.Hour)) return false;
  if (!s.Char(':')) return true;
  if (!s.Number(2, f.Minute)) return false;
  if (!s.Char(':')) return true;
  if (!s.Number(2, f.Second)) return false;
  if (s.Char('.') && !s.Number(3, f.Millisecond)) return false;
  return true;
}

}  // namespace

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTimeFields f;
  f.Year = local.tm_year + 1900;
  f.Month = local.tm_mon + 1;
  f.Day = local.tm_mday;
  f.Hour = local.tm_hour;
  f.Minute = local.tm_min;
  f.Second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
  f.Millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return EncodeDateTime(f);
}

TDateTime EncodeDateTime(const DateTimeFields& f) {
  const double day = static_cast<double>(
      DaysFromCivil(f.Year, static_cast<unsigned>(f.Month), static_cast<unsigned>(f.Day)) +
      UnixEpochDay);
  const double time =
      (((f.Hour * 60.0 + f.Minute) * 60.0 + f.Second) * 1000.0 + f.Millisecond) / MSecsPerDay;
  return day < 0 ? day - time : day + time;
}

std::optional<TDateTime> TryEncodeDateTime(const DateTimeFields& f) {
  if (f.Year < 1 || f.Year > 9999 || f.Month < 1 || f.Month > 12 || f.Day < 1 ||
      f.Day > DaysInMonth(f.Year, f.Month) || f.Hour < 0 || f.Hour > 23 || f.Minute < 0 ||
      f.Minute > 59 || f.Second < 0 || f.Second > 59 || f.Millisecond < 0 ||
      f.Millisecond > 999) {
    return std::nullopt;
  }
  return EncodeDateTime(f);
}

DateTimeFields DecodeDateTime(TDateTime value) {
  const SplitValue v = Split(value, 1);
  DateTimeFields f;
  CivilFromDays(v.Day - UnixEpochDay, f.Year, f.Month, f.Day);
  std::int64_t ms = v.Units;
  f.Millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  f.Second = static_cast<int>(ms % 60);
  ms /= 60;
  f.Minute = static_cast<int>(ms % 60);
  f.Hour = static_cast<int>(ms / 60);
  return f;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

TDateTime UnixToDateTime(std::int64_t unixSeconds) {
  const auto t = static_cast<time_t>(unixSeconds);
  tm local{};
  localtime_r(&t, &local);
  DateTimeFields f;
  f.Year = local.tm_year + 1900;
  f.Month = local.tm_mon + 1;
  f.Day = local.tm_mday;
  f.Hour = local.tm_hour;
  f.Minute = local.tm_min;
  f.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return EncodeDateTime(f);
}

namespace {

// Whole seconds since the epoch of a local time, as the time zone library
// resolves it.
double LocalToUnixSeconds(const DateTimeFields& f) {
  tm local{};
  local.tm_year = f.Year - 1900;
  local.tm_mon = f.Month - 1;
  local.tm_mday = f.Day;
  local.tm_hour = f.Hour;
  local.tm_min = f.Minute;
  local.tm_sec = f.Second;
  local.tm_isdst = -1;
  return static_cast<double>(mktime(&local));
}

}  // namespace

double DateTimeToUnixSeconds(TDateTime value) {
  const DateTimeFields f = DecodeDateTime(value);
  return LocalToUnixSeconds(f) + f.Millisecond / 1000.0;
}

double TUnixSecondsConverter::operator()(TDateTime value) {
  const DateTimeFields f = DecodeDateTime(value);
  const std::int64_t hour = ((std::int64_t{f.Year} * 13 + f.Month) * 32 + f.Day) * 24 + f.Hour;
  auto start = HourStarts.find(hour);
  if (start == HourStarts.end()) {
    DateTimeFields top = f;
    top.Minute = top.Second = top.Millisecond = 0;
    start = HourStarts.emplace(hour, LocalToUnixSeconds(top)).first;
  }
  return start->second + f.Minute * 60 + f.Second + f.Millisecond / 1000.0;
}

namespace {

struct SecondsFields {
  int Year, Month, Day, Hour, Minute, Second;
};

SecondsFields ToSeconds(TDateTime value) {
  // Milliseconds are cut off, never rounded up: a check at 23:59:59.7 belongs
  // to its own day, and no text is later than the moment it names. The value
  // is taken to whole milliseconds first, so that a whole second stored a
  // hair below itself in binary stays that second.
  SplitValue v = Split(value, 1);
  v.Units /= 1000;
  SecondsFields f{};
  CivilFromDays(v.Day - UnixEpochDay, f.Year, f.Month, f.Day);
  f.Second = static_cast<int>(v.Units % 60);
  f.Minute = static_cast<int>(v.Units / 60 % 60);
  f.Hour = static_cast<int>(v.Units / 3600);
  return f;
}

}  // namespace

std::string DateTimeToStr(TDateTime value) {
  const SecondsFields f = ToSeconds(value);
  if (f.Hour == 0 && f.Minute == 0 && f.Second == 0) {
    return fmt::format(FMT_COMPILE("{:04}-{:02}-{:02}"), f.Year, f.Month, f.Day);
  }
  // Compiled formats: two dates go into every check's log and output lines.
  return fmt::format(FMT_COMPILE("{:04}-{:02}-{:02} {:02}:{:02}:{:02}"), f.Year, f.Month, f.Day,
                     f.Hour, f.Minute, f.Second);
}

std::string TimeToStr(TDateTime value) {
  const SecondsFields f = ToSeconds(value);
  return fmt::format(FMT_COMPILE("{:02}:{:02}:{:02}"), f.Hour, f.Minute, f.Second);
}

std::string DateToStr(TDateTime value) {
  const SecondsFields f = ToSeconds(value);
  return fmt::format(FMT_COMPILE("{:04}-{:02}-{:02}"), f.Year, f.Month, f.Day);
}

std::optional<TDateTime> TryStrToDateTime(std::string_view text) {
  Scanner s(TrimBlanks(text));
  DateTimeFields f;
  f.Hour = f.Minute = f.Second = f.Millisecond = 0;
  if (!s.Number(4, f.Year) || !s.Char('-') || !s.Number(2, f.Month) || !s.Char('-') ||
      !s.Number(2, f.Day)) {
    return std::nullopt;
  }
  if (!s.AtEnd()) {
    // The time part needs at least hours and minutes.
    if (!s.Blanks() || !s.Number(2, f.Hour) || !s.Char(':') || !s.Number(2, f.Minute)) {
      return std::nullopt;
    }
    if (s.Char(':') && !s.Number(2, f.Second)) return std::nullopt;
  }
  if (!s.AtEnd()) return std::nullopt;
  return TryEncodeDateTime(f);
}

std::optional<TDateTime> TryStrToTime(std::string_view text) {
  Scanner s(TrimBlanks(text));
  DateTimeFields f;
  f.Hour = f.Minute = f.Second = f.Millisecond = 0;
  if (!ScanClock(s, f)) return std::nullopt;
  s.Blanks();
  const std::string_view suffix = s.Rest();
  if (!suffix.empty()) {
    const bool am = EqualsNoCaseAscii(suffix, "am");
    const bool pm = EqualsNoCaseAscii(suffix, "pm");
    if ((!am && !pm) || f.Hour > 12) return std::nullopt;
    if (am && f.Hour == 12) f.Hour = 0;
    if (pm && f.Hour < 12) f.Hour += 12;
  }
  if (f.Hour > 23 || f.Minute > 59 || f.Second > 59) return std::nullopt;
  return (((f.Hour * 60.0 + f.Minute) * 60.0 + f.Second) * 1000.0 + f.Millisecond) / MSecsPerDay;
}

std::string FloatToStr(double value) {
  // fmt never uses the C locale, so the separator is always '.'.
  return fmt::format("{:.15g}", value);
}

std::optional<double> TryStrToFloat(std::string_view text) {
  text = TrimBlanks(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // "nan" and "inf" parse, but are no day numbers or amounts.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}
