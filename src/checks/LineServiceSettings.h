#pragma once
// The six settings that the FTP, SMTP and POP3 items share, each under its
// kind's key prefix ("ftp_", "smtp_", "pop3_"), and what the three kinds do
// alike with them: store them, load them with their defaults, turn them into
// the client's connection settings, and turn the item's SOCKS settings into
// the client's proxy.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/UnitMultiLineMemIni.h"
#include "engine/SocksInfo.h"
#include "net/DialogEngine.h"

struct TLineServiceSettings {
  std::int32_t Port = 0;            // PREFIX + "Port"
  std::int32_t ConnectTimeout = 0;  // seconds, PREFIX + "ConnectTimeout"
  std::int32_t ReadTimeout = 0;     // seconds, PREFIX + "ReadTimeout"
  bool Login = false;               // PREFIX + "Login"
  std::string LoginUsername;        // PREFIX + "LoginUsername"
  std::string LoginPassword;        // PREFIX + "LoginPassword", plain text in the file
};

// Writes the six keys, in the order above, into `section`.
void SaveLineServiceSettings(TCustomIniFile& ini, const std::string& section,
                             std::string_view prefix, const TLineServiceSettings& settings);
// Reads the six keys; missing ones give `defaultPort`, 5, 5, false, "", "".
TLineServiceSettings LoadLineServiceSettings(const TCustomIniFile& ini, const std::string& section,
                                             std::string_view prefix, int defaultPort);
// Host, port and time-outs (seconds -> milliseconds, by TimeoutSetting with
// the default 5 s) for a client.
void ApplyLineServiceSettings(net::DialogSettings& out, const std::string& host,
                              const TLineServiceSettings& settings);
// The client's proxy for the item's SOCKS settings (Version 1, 2, 3).
net::SocksProxy SocksProxyFrom(const TSocksInfo& info);
