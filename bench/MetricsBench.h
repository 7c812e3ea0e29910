#pragma once
// What the metrics endpoint costs: the time of one scrape of many items, and
// whether a scrape a second makes the checks of a busy program late.

#include <string>

namespace bench {

struct MetricsSizes {
  int ScrapeItems = 10000;  // items on the page of one scrape
  int Scrapes = 20;         // scrapes timed per row
  int ScaleItems = 2000;    // HTTP items on 1-second intervals
  double ScaleSeconds = 60;
  int ScalePairs = 2;  // runs without and with scrapes, alternating
};

// Prints the section's two tables: `binary` is the ostravue program, `url`
// the local nginx page that the HTTP items check.
void MeasureMetrics(const std::string& binary, const std::string& url, const MetricsSizes& sizes);

}  // namespace bench
