/*
 * Puts the metrics endpoint together. The scrape sources hold copies of the shared pointers to the
 * item list and to the guard's verdict, so the server thread's page source keeps both alive. The
 * server is started last, with a page source that builds a fresh scrape on each request.
 */
#include "metrics/MetricsEndpoint.h"

#include <optional>
#include <utility>

#include "alerts/UnitSendMailThread.h"
#include "guard/UnitLocalChecker.h"
#include "metrics/MetricsScrape.h"

TMetricsEndpoint::TMetricsEndpoint(const TMetricsAddress& address, std::string version)
    : FAddress(address) {
  TMetricsSources sources;
  sources.Items = FItems;
  // The verdict is read when the scrape runs, not when the endpoint is built.
  sources.InternetConnection = [internet = FInternet]() -> std::optional<bool> {
    const int value = internet->load();
    if (value < 0) return std::nullopt;
    return value == 1;
  };
  sources.MailFailures = [] { return MailFailuresReported(); };
  sources.Version = std::move(version);
  FServer = std::make_unique<TMetricsServer>(
      address, [sources = std::move(sources)] { return ScrapeMetrics(sources); });
}

void TMetricsEndpoint::GuardStateChanged(std::uint8_t state) {
  // While checking and without a reference address there is no verdict.
  int value = -1;
  // Any other state leaves -1, which the scrape turns into no verdict and the page into no sample.
  if (state == TLocalNetChecker::NetStateUp) value = 1;
  if (state == TLocalNetChecker::NetStateDown) value = 0;
  FInternet->store(value);
}

std::string TMetricsEndpoint::StartNotice() const {
  std::string notice = "Serving metrics on " + FServer->Url();
  // Only a non-loopback address gets the warning.
  if (!FServer->Loopback())
    notice += "\nWarning: the metrics endpoint on " + FAddress.Text() +
              " has no authentication: anyone who can reach it can read every item's name "
              "and target";
  return notice;
}
