#pragma once
// Where the metrics endpoint listens: "[ADDR:]PORT" as the command line
// gives it. ADDR is an IPv4 address, an IPv6 address in brackets
// ("[::1]:9100") or a host name, and defaults to 127.0.0.1, so nothing is
// served beyond this machine unless the operator says so.

#include <optional>
#include <string>
#include <string_view>

struct TMetricsAddress {
  std::string Host = "127.0.0.1";  // without brackets
  int Port = 0;                    // 0: any free port

  // "127.0.0.1:9100", "[::1]:9100": as messages show it.
  std::string Text() const;
};

// Parses "[ADDR:]PORT". On a malformed text returns nullopt and sets `error`
// to a one-line reason.
std::optional<TMetricsAddress> ParseMetricsAddress(std::string_view text, std::string& error);
