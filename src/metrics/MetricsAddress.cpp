/*
 * Parses the --metrics argument into a host and a port, and formats an address back for messages.
 * A bracketed text takes the host from between the brackets; otherwise the last colon splits host
 * from port, and a text with no colon is a port alone on the default host.
 */
#include "metrics/MetricsAddress.h"

#include <charconv>

namespace {

std::optional<int> ParsePort(std::string_view text) {
  int port = -1;
  // from_chars must use up the whole text: "9100x" stops early and is rejected, as are "" and
  // "70000".
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 0 ||
      port > 65535)
    return std::nullopt;
  return port;
}

}  // namespace

std::string TMetricsAddress::Text() const {
  // A colon can only be in an IPv6 host, which then needs brackets: "::1" and 9100 give
  // "[::1]:9100".
  const bool ipv6 = Host.find(':') != std::string::npos;
  return (ipv6 ? "[" + Host + "]" : Host) + ":" + std::to_string(Port);
}

std::optional<TMetricsAddress> ParseMetricsAddress(std::string_view text, std::string& error) {
  TMetricsAddress address;
  std::string_view port = text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // Rejects a missing "]", and "[::1]" or "[::1]x" with no ":" right after it.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "--metrics: \"" + std::string(text) +
              "\" is not [ADDR:]PORT (an IPv6 address "
              "goes in brackets: [::1]:9100)";
      return std::nullopt;
    }
    address.Host = text.substr(1, close - 1);
    // For "[::1]:9100", close is 4, so the host is "::1" and the port is "9100".
    port = text.substr(close + 2);
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    address.Host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // A colon left in the host means an unbracketed IPv6 text such as "::1:9100".
    if (address.Host.find(':') != std::string::npos) {
      error = "--metrics: \"" + std::string(text) +
              "\": an IPv6 address goes in brackets, "
              "as in [::1]:9100";
      return std::nullopt;
    }
  }
  const auto number = ParsePort(port);
  // An empty host comes from ":9100" or "[]:9100".
  if (address.Host.empty() || !number) {
    error = "--metrics: \"" + std::string(text) +
            "\" is not [ADDR:]PORT with a port from 0 "
            "to 65535";
    return std::nullopt;
  }
  address.Port = *number;
  return address;
}
