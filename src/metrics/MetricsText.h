#pragma once
// The page that Prometheus scrapes, in its text exposition format 0.0.4:
// one series per item for its last check, its counters and its run state,
// the connectivity guard's verdict, the failed mails and the version.
//
// A pure function of what it is given, so the whole page can be tested
// without a server, items or threads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One item as a scrape shows it.
struct TMetricsItem {
  std::string Name;
  int ServiceType = 0;
  std::string Host;        // as stored; the page masks its passwords
  std::uint8_t State = 1;  // 0 running, 1 stopped, 2 paused
  // Over the item object's life: a stop and a restart keep counting, an
  // edit makes a new object that starts at 0.
  std::uint64_t Checks = 0;
  std::uint64_t Failures = 0;
  // The last check; meaningful only when Checks > 0.
  std::uint8_t LastStatus = 0;  // 0 OK, 1 Error
  double LastDurationSeconds = 0;
  double LastCheckUnixSeconds = 0;
};

struct TMetricsPage {
  std::vector<TMetricsItem> Items;
  // The connectivity guard: true while a reference address answers, false
  // when all fail; nullopt when it has no verdict (no reference address
  // set, or no reference check finished yet).
  std::optional<bool> InternetConnection;
  std::uint64_t MailFailures = 0;
  std::string Version;
};

// The exposition text of `page`, every line ending in "\n".
std::string FormatMetricsPage(const TMetricsPage& page);

// The media type of that text.
inline constexpr const char* MetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

// Appends `value` as the inside of a quoted label value: backslash, double
// quote and line feed escaped as the format requires, and every byte that is
// not part of valid UTF-8 replaced by U+FFFD, since Prometheus refuses a
// whole scrape over one invalid label.
void AppendLabelValue(std::string& out, std::string_view value);
