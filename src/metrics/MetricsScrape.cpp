#include "metrics/MetricsScrape.h"

TMetricsItem MetricsItemOf(const TbaseMonitorItem& item, TUnixSecondsConverter& toUnix) {
  TMetricsItem m;
  m.Name = item.Name;
  m.ServiceType = item.ServiceType;
  m.Host = item.Host;
  const TMonitorSnapshot snapshot = item.Snapshot();
  m.State = snapshot.State;
  m.Checks = snapshot.Statistics.CheckCount;
  m.Failures = snapshot.Statistics.FailureCount;
  m.LastStatus = snapshot.CurrentResult.Status;
  m.LastDurationSeconds = snapshot.CurrentResult.TimeTaken / 1000.0;
  m.LastCheckUnixSeconds = toUnix(snapshot.CurrentResult.CheckTime);
  return m;
}

std::string ScrapeMetrics(const TMetricsSources& sources) {
  TMetricsPage page;
  if (sources.Items) {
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
