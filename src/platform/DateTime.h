#pragma once
// Day-number date-times: whole days since 1899-12-30 (local time), the
// fraction being the time of day. One fixed text form is used everywhere
// (short date yyyy-mm-dd, long time hh:nn:ss), so whatever the program writes
// it reads back, whatever the machine's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using TDateTime = double;

// Calendar fields of a day number, all in local time.
struct DateTimeFields {
  int Year = 1899;
  int Month = 12;  // 1..12
  int Day = 30;    // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

constexpr double MSecsPerDay = 86400000.0;

// The current local date and time.
TDateTime Now();

// Calendar fields <-> day number (pure arithmetic, no time zone involved).
// EncodeDateTime does not validate; TryEncodeDateTime refuses impossible
// fields (month 13, 31 February, hour 24, ...).
TDateTime EncodeDateTime(const DateTimeFields& f);
std::optional<TDateTime> TryEncodeDateTime(const DateTimeFields& f);
DateTimeFields DecodeDateTime(TDateTime value);

// The whole-day part (midnight) and the time-of-day part of a day number.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Seconds since the Unix epoch (UTC) <-> local day number. A local time
// that a clock change makes ambiguous is taken as the time zone library
// decides (mktime with the daylight-saving flag unknown).
TDateTime UnixToDateTime(std::int64_t unixSeconds);
// With the milliseconds of `value` as the fraction of a second.
double DateTimeToUnixSeconds(TDateTime value);

// DateTimeToUnixSeconds for many values in a row (every item of a metrics
// scrape). The C library checks the time zone file on every conversion of a
// local time (a file-system lookup each, unless TZ is set); this converts
// the start of each local hour once and adds the minutes and seconds, since
// clocks change only at the start of an hour. One object per batch, on one
// thread.
class TUnixSecondsConverter {
 public:
  double operator()(TDateTime value);

 private:
  std::unordered_map<std::int64_t, double> HourStarts;  // by local date and hour
};

// Default text form: "yyyy-mm-dd hh:nn:ss"; the blank and the time are left
// out when the time of day is exactly 00:00:00. Milliseconds are dropped
// (cut off, never rounded up), here and in the two forms below.
std::string DateTimeToStr(TDateTime value);
// "hh:nn:ss" of the time-of-day part.
std::string TimeToStr(TDateTime value);
// "yyyy-mm-dd" of the date part.
std::string DateToStr(TDateTime value);

// Parses the default text form back ("yyyy-mm-dd" or "yyyy-mm-dd hh:nn[:ss]").
// Leading and trailing blanks are ignored; anything else gives nullopt.
std::optional<TDateTime> TryStrToDateTime(std::string_view text);

// Parses a time of day: "14:00", "14:00:30", "2:00pm", "2:00 PM", "0"
// (midnight). The result is a fraction of a day in [0, 1).
std::optional<TDateTime> TryStrToTime(std::string_view text);

// General float text: at most 15 significant digits, '.' as the decimal
// separator, no exponent unless the magnitude needs it.
std::string FloatToStr(double value);
// nullopt for anything but one finite number ("nan" and "inf" included).
std::optional<double> TryStrToFloat(std::string_view text);
