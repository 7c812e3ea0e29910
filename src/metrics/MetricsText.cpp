/*
 * Writes the Prometheus exposition text. Each family is a HELP and TYPE header followed by its
 * samples, and each item's label set is built once and reused by every item family. Label values
 * are escaped and invalid UTF-8 is replaced, so one bad name cannot spoil the page. Item families
 * come first, then the guard's verdict, the mail failure count and the build version.
 */
#include "metrics/MetricsText.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/ItemTexts.h"

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 when it does
// not start with one (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view s) {
  // Reads bytes without bounds checks; index 0 needs a non-empty `s`, which the only caller
  // ensures, and later indexes are read only after the size check below.
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  // ASCII is one byte.
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // bounds of the second byte
  unsigned char high = 0xBF;
  // Starts at 0xC2 because 0xC0 and 0xC1 can only begin overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    // After 0xE0 the second byte must be at least 0xA0 to rule out overlong forms; after 0xED at
    // most 0x9F, which rules out the surrogates.
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    // After 0xF0 the second byte must be at least 0x90 to rule out overlong forms; after 0xF4 at
    // most 0x8F, so F4 90 80 80, above U+10FFFF, is rejected.
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is rejected before its later bytes are read.
  if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// One metric family: its comment lines, then its samples.
void AppendFamily(std::string& out, std::string_view name, std::string_view type,
                  std::string_view help) {
  fmt::format_to(std::back_inserter(out), "# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
}

// `item="NAME",kind="KIND",target="MASKED HOST"`: the labels that identify an
// item's series.
std::string ItemLabels(const TMetricsItem& item) {
  std::string labels = "item=\"";
  AppendLabelValue(labels, item.Name);
  labels += "\",kind=\"";
  AppendLabelValue(labels, ServiceTypeName(item.ServiceType));
  labels += "\",target=\"";
  AppendLabelValue(labels, MaskHostSecrets(item.Host));
  labels += '"';
  return labels;
}

void AppendSample(std::string& out, std::string_view name, std::string_view labels, double value) {
  // The doubled braces print literal braces around the labels.
  fmt::format_to(std::back_inserter(out), "{}{{{}}} {}\n", name, labels, value);
}

void AppendSample(std::string& out, std::string_view name, std::string_view labels,
                  std::uint64_t value) {
  fmt::format_to(std::back_inserter(out), "{}{{{}}} {}\n", name, labels, value);
}

bool HasChecked(const TMetricsItem& item) { return item.Checks > 0; }

// Only a running or paused item has a current verdict; a stopped item must
// not keep an alert firing.
bool ShowsUp(const TMetricsItem& item) {
  // State 0 is running and 2 is paused; a stopped item, or one that has never checked, gets no up
  // sample.
  return HasChecked(item) && (item.State == 0 || item.State == 2);
}

void AppendItemFamilies(std::string& out, const std::vector<TMetricsItem>& items) {
  std::vector<std::string> labels;
  labels.reserve(items.size());
  // Built once per item, because up to nine families repeat the same labels.
  for (const TMetricsItem& item : items) labels.push_back(ItemLabels(item));

  AppendFamily(out, "ostravue_up", "gauge",
               "1 when the item's last check was OK, 0 when it was an Error. Only for "
               "running or paused items that have checked at least once.");
  for (std::size_t i = 0; i < items.size(); ++i)
    if (ShowsUp(items[i]))
      AppendSample(out, "ostravue_up", labels[i], std::uint64_t{items[i].LastStatus == 0});

  AppendFamily(out, "ostravue_check_duration_seconds", "gauge",
               "How long the item's last check took.");
  for (std::size_t i = 0; i < items.size(); ++i)
    if (HasChecked(items[i]))
      AppendSample(out, "ostravue_check_duration_seconds", labels[i], items[i].LastDurationSeconds);

  AppendFamily(out, "ostravue_last_check_timestamp_seconds", "gauge",
               "When the item's last check began, in seconds since the Unix epoch.");
  for (std::size_t i = 0; i < items.size(); ++i)
    if (HasChecked(items[i]))
      AppendSample(out, "ostravue_last_check_timestamp_seconds", labels[i],
                   items[i].LastCheckUnixSeconds);

  AppendFamily(out, "ostravue_checks_total", "counter",
               "Checks of the item since it was created. A stop and a restart keep counting; "
               "an edit creates a new item, which starts at 0.");
  // Counters are written for every item, even one that never checked, as 0.
  for (std::size_t i = 0; i < items.size(); ++i)
    AppendSample(out, "ostravue_checks_total", labels[i], items[i].Checks);

  AppendFamily(out, "ostravue_check_failures_total", "counter",
               "Failed checks of the item since it was created. A stop and a restart keep "
               "counting; an edit creates a new item, which starts at 0.");
  for (std::size_t i = 0; i < items.size(); ++i)
    AppendSample(out, "ostravue_check_failures_total", labels[i], items[i].Failures);

  AppendFamily(out, "ostravue_item_state", "gauge",
               "Run state of the item: 1 for its current state, 0 for the other two.");
  static constexpr std::string_view States[] = {"running", "stopped", "paused"};
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::uint8_t s = 0; s < std::size(States); ++s)
      fmt::format_to(std::back_inserter(out), "ostravue_item_state{{{},state=\"{}\"}} {}\n",
                     labels[i], States[s], items[i].State == s ? 1 : 0);
}

}  // namespace

void AppendLabelValue(std::string& out, std::string_view value) {
  while (!value.empty()) {
    const char c = value.front();
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      const std::size_t length = Utf8SequenceLength(value);
      if (length == 0) {
        // One replacement per stray byte: "\xC3(" becomes U+FFFD and then "(".
        out += "\xEF\xBF\xBD";  // U+FFFD in place of the stray byte
        value.remove_prefix(1);
      } else {
        out.append(value.substr(0, length));
        value.remove_prefix(length);
      }
      // The prefix was already removed, so the single-byte step below is skipped.
      continue;
    }
    value.remove_prefix(1);
  }
}

std::string FormatMetricsPage(const TMetricsPage& page) {
  std::string out;
  // About 1 KiB per item: nine samples, each repeating the item's labels.
  out.reserve(1024 + page.Items.size() * 1024);
  AppendItemFamilies(out, page.Items);

  AppendFamily(out, "ostravue_internet_connection", "gauge",
               "1 while a reference address of the connectivity guard answers, 0 when all "
               "of them fail. Absent when no reference address is set.");
  // No verdict writes only the header lines, with no sample.
  if (page.InternetConnection)
    fmt::format_to(std::back_inserter(out), "ostravue_internet_connection {}\n",
                   *page.InternetConnection ? 1 : 0);

  AppendFamily(out, "ostravue_mail_failures_total", "counter",
               "Alert and report mails that could not be sent since the program started.");
  fmt::format_to(std::back_inserter(out), "ostravue_mail_failures_total {}\n", page.MailFailures);

  AppendFamily(out, "ostravue_build_info", "gauge", "The running version of Ostravue; always 1.");
  out += "ostravue_build_info{version=\"";
  // The version goes through the same escaping as item labels.
  AppendLabelValue(out, page.Version);
  out += "\"} 1\n";
  return out;
}
