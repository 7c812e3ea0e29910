#pragma once
// What one scrape reads, and the page made from it. Runs on the metrics
// server's thread: it reads the items through their published list and
// their own thread-safe readers, holds no lock across items and never waits
// for a check.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/PublishedItems.h"
#include "metrics/MetricsText.h"
#include "platform/DateTime.h"

struct TMetricsSources {
  // The items as the window thread last published them.
  std::shared_ptr<const TPublishedItems> Items;
  // The connectivity guard's verdict (see TMetricsPage); empty: none.
  std::function<std::optional<bool>()> InternetConnection;
  // Mails that could not be sent so far; empty: 0.
  std::function<std::uint64_t()> MailFailures;
  std::string Version;
};

// One item as the page shows it, read through its thread-safe readers;
// `toUnix` converts its check time (one converter for the whole scrape).
TMetricsItem MetricsItemOf(const TbaseMonitorItem& item, TUnixSecondsConverter& toUnix);

// The page of the current state of `sources`.
std::string ScrapeMetrics(const TMetricsSources& sources);
