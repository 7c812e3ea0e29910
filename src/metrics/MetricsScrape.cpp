/*
 * Turns the published items into one metrics page per scrape. Each item is read through one
 * Summary call, so its state, counters and last result come from the same reading.
 */
#include "metrics/MetricsScrape.h"

TMetricsItem MetricsItemOf(const TbaseMonitorItem& item, TUnixSecondsConverter& toUnix) {
  TMetricsItem m;
  m.Name = item.Name;
  m.ServiceType = item.ServiceType;
  m.Host = item.Host;
  const TMonitorSummary summary = item.Summary();
  m.State = summary.State;
  m.Checks = summary.Statistics.CheckCount;
  m.Failures = summary.Statistics.FailureCount;
  m.LastStatus = summary.CurrentResult.Status;
  // Milliseconds to seconds: a TimeTaken of 250 gives 0.25.
  m.LastDurationSeconds = summary.CurrentResult.TimeTaken / 1000.0;
  m.LastCheckUnixSeconds = toUnix(summary.CurrentResult.CheckTime);
  return m;
}

std::string ScrapeMetrics(const TMetricsSources& sources) {
  TMetricsPage page;
  // With no item list the page has no item samples, but the other families are still written.
  if (sources.Items) {
    // The list returned here stays the one read for the whole loop, even if the window thread
    // publishes a new one meanwhile.
    const auto items = sources.Items->Current();
    page.Items.reserve(items->size());
    TUnixSecondsConverter toUnix;
    for (const auto& item : *items) page.Items.push_back(MetricsItemOf(*item, toUnix));
  }
  if (sources.InternetConnection) page.InternetConnection = sources.InternetConnection();
  if (sources.MailFailures) page.MailFailures = sources.MailFailures();
  page.Version = sources.Version;
  return FormatMetricsPage(page);
}
