#include "history/ReportChart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "history/HtmlText.h"
#include "platform/DateTime.h"

namespace {

// Geometry of the drawing, in SVG user units; the SVG scales to its box.
constexpr double Width = 960;
constexpr double Height = 290;
constexpr double PlotLeft = 70;
constexpr double PlotRight = 944;
constexpr double PlotTop = 40;
constexpr double PlotBottom = 246;
constexpr double PlotWidth = PlotRight - PlotLeft;
constexpr double PlotHeight = PlotBottom - PlotTop;
constexpr double MinFailureBarWidth = 2.5;

constexpr const char* OkColour = "#2f9e5a";
constexpr const char* FailColour = "#d93025";
constexpr const char* GridColour = "#e3e7ec";
constexpr const char* TextColour = "#5b6572";

struct Bar {
  std::size_t First = 0;  // index of the share's first check
  std::size_t Last = 0;   // index of its last check
  std::uint32_t Longest = 0;
  std::size_t Failures = 0;
};

std::vector<Bar> BuildBars(const std::vector<TstatusInfo>& results) {
  const std::size_t count = results.size();
  const std::size_t bars = std::min(count, MaxReportChartBars);
  std::vector<Bar> out(bars);
  for (std::size_t b = 0; b < bars; ++b) {
    Bar& bar = out[b];
    bar.First = b * count / bars;
    bar.Last = (b + 1) * count / bars - 1;
    for (std::size_t i = bar.First; i <= bar.Last; ++i) {
      bar.Longest = std::max(bar.Longest, results[i].TimeTaken);
      if (results[i].Status == 1) ++bar.Failures;
    }
  }
  return out;
}

// Powers of ten of the vertical axis: 10^0 .. 10^decades ms.
int Decades(std::uint32_t longest) {
  int decades = 1;
  while (decades < 10 && std::pow(10.0, decades) < static_cast<double>(longest)) ++decades;
  return decades;
}

double BarHeight(std::uint32_t ms, int decades) {
  const double h = PlotHeight * std::log10(1.0 + ms) / std::log10(1.0 + std::pow(10.0, decades));
  return std::max(h, 1.0);  // a check under a millisecond still shows
}

std::string AxisLabel(int power) {
  if (power < 3) return fmt::format("{} ms", static_cast<int>(std::pow(10.0, power)));
  return fmt::format("{} s", static_cast<long long>(std::pow(10.0, power - 3)));
}

void AppendGrid(std::string& svg, int decades) {
  for (int p = 0; p <= decades; ++p) {
    const double y = PlotBottom - BarHeight(static_cast<std::uint32_t>(std::pow(10.0, p)), decades);
    fmt::format_to(std::back_inserter(svg),
                   "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\"/>"
                   "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n",
                   PlotLeft, y, PlotRight, y, GridColour, PlotLeft - 8, y + 4, AxisLabel(p));
  }
  fmt::format_to(std::back_inserter(svg),
                 "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#aab2bd\"/>\n",
                 PlotLeft, PlotBottom, PlotRight, PlotBottom);
}

std::string BarTitle(const std::vector<TstatusInfo>& results, const Bar& bar) {
  const std::size_t checks = bar.Last - bar.First + 1;
  if (checks == 1) {
    const TstatusInfo& r = results[bar.First];
    return fmt::format("{}: {} ms, {}", DateTimeToStr(r.CheckTime), r.TimeTaken,
                       r.Status == 1 ? "Error" : "OK");
  }
  std::string title =
      fmt::format("{} to {}: {} checks, longest {} ms", DateTimeToStr(results[bar.First].CheckTime),
                  DateTimeToStr(results[bar.Last].CheckTime), checks, bar.Longest);
  if (bar.Failures > 0) fmt::format_to(std::back_inserter(title), ", {} failed", bar.Failures);
  return title;
}

void AppendBars(std::string& svg, const std::vector<TstatusInfo>& results,
                const std::vector<Bar>& bars, int decades) {
  const double slot = PlotWidth / static_cast<double>(bars.size());
  // Thin gaps while bars are wide enough to show them, none at 1,000 bars.
  const double fill = bars.size() <= 60 ? 0.7 : bars.size() <= 300 ? 0.85 : 1.0;
  const double width = slot * fill;
  // Failures are what a reader looks for: drawn last, so they lie on top,
  // and never thinner than a hair line however many bars there are.
  const double failWidth = std::max(width, MinFailureBarWidth);
  for (const bool failures : {false, true}) {
    for (std::size_t b = 0; b < bars.size(); ++b) {
      if ((bars[b].Failures > 0) != failures) continue;
      const double w = failures ? failWidth : width;
      const double h = BarHeight(bars[b].Longest, decades);
      const double x = PlotLeft + slot * (static_cast<double>(b) + 0.5) - w / 2;
      fmt::format_to(std::back_inserter(svg),
                     "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" "
                     "fill=\"{}\"><title>{}</title></rect>\n",
                     x, PlotBottom - h, w, h, failures ? FailColour : OkColour,
                     HtmlEscape(BarTitle(results, bars[b])));
    }
  }
}

void AppendTimeLabels(std::string& svg, const std::vector<TstatusInfo>& results) {
  const double y = PlotBottom + 20;
  const auto label = [&](double x, const char* anchor, const TstatusInfo& r) {
    fmt::format_to(std::back_inserter(svg), "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"{}\">{}</text>\n",
                   x, y, anchor, HtmlEscape(DateTimeToStr(r.CheckTime)));
  };
  label(PlotLeft, "start", results.front());
  if (results.size() >= 3) label(PlotLeft + PlotWidth / 2, "middle", results[results.size() / 2]);
  if (results.size() >= 2) label(PlotRight, "end", results.back());
}

void AppendHeader(std::string& svg, std::size_t checks, std::size_t bars) {
  const bool perCheck = checks == bars;
  std::string caption = perCheck
                            ? fmt::format("Time taken per check, logarithmic scale ({} checks)", checks)
                            : fmt::format("Longest time taken per bar, logarithmic scale ({} checks in {} bars)",
                                          checks, bars);
  fmt::format_to(std::back_inserter(svg),
                 "<text x=\"{:.1f}\" y=\"18\" font-weight=\"600\" fill=\"#2b3440\">{}</text>\n"
                 "<rect x=\"{:.1f}\" y=\"9\" width=\"11\" height=\"11\" rx=\"2\" fill=\"{}\"/>"
                 "<text x=\"{:.1f}\" y=\"18\">OK</text>\n"
                 "<rect x=\"{:.1f}\" y=\"9\" width=\"11\" height=\"11\" rx=\"2\" fill=\"{}\"/>"
                 "<text x=\"{:.1f}\" y=\"18\">{}</text>\n",
                 PlotLeft, HtmlEscape(caption), PlotRight - 148, OkColour, PlotRight - 132,
                 PlotRight - 98, FailColour, PlotRight - 82, perCheck ? "Error" : "With failures");
}

}  // namespace

std::string BuildTimeTakenChart(const std::vector<TstatusInfo>& results) {
  std::string svg = fmt::format(
      "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {} {}\" "
      "width=\"100%\" role=\"img\" aria-label=\"Time taken over the range\" "
      "font-family=\"Helvetica, Arial, sans-serif\" font-size=\"12\" fill=\"{}\">\n",
      Width, Height, TextColour);
  if (results.empty()) {
    AppendGrid(svg, 3);
    fmt::format_to(std::back_inserter(svg),
                   "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\" font-size=\"15\">"
                   "No checks in this range</text>\n",
                   PlotLeft + PlotWidth / 2, PlotTop + PlotHeight / 2);
    svg += "</svg>";
    return svg;
  }
  const std::vector<Bar> bars = BuildBars(results);
  std::uint32_t longest = 0;
  for (const Bar& bar : bars) longest = std::max(longest, bar.Longest);
  const int decades = Decades(longest);
  AppendHeader(svg, results.size(), bars.size());
  AppendGrid(svg, decades);
  AppendBars(svg, results, bars, decades);
  AppendTimeLabels(svg, results);
  svg += "</svg>";
  return svg;
}
