/*
 * Keeps the six shared line-protocol settings in an ini section under a per-kind key prefix. It
 * also turns them, together with the item's host and SOCKS settings, into the network client's
 * structures. Save and Load must be given the same prefix, since every key is that prefix joined
 * to a fixed suffix.
 */
#include "checks/LineServiceSettings.h"

#include "checks/TimeoutSetting.h"

namespace {

// The fallback for both time-outs, used when a key is missing on load and when a stored value is
// below 1 on apply.
constexpr int DefaultTimeoutSeconds = 5;

// Plain concatenation with no separator: "ftp_" and "Port" give "ftp_Port".
std::string Key(std::string_view prefix, std::string_view suffix) {
  return std::string(prefix) + std::string(suffix);
}


}  // namespace

void SaveLineServiceSettings(TCustomIniFile& ini, const std::string& section,
                             std::string_view prefix, const TLineServiceSettings& settings) {
  ini.WriteInteger(section, Key(prefix, "Port"), settings.Port);
  ini.WriteInteger(section, Key(prefix, "ConnectTimeout"), settings.ConnectTimeout);
  ini.WriteInteger(section, Key(prefix, "ReadTimeout"), settings.ReadTimeout);
  ini.WriteBool(section, Key(prefix, "Login"), settings.Login);
  ini.WriteString(section, Key(prefix, "LoginUsername"), settings.LoginUsername);
  ini.WriteString(section, Key(prefix, "LoginPassword"), settings.LoginPassword);
}

TLineServiceSettings LoadLineServiceSettings(const TCustomIniFile& ini, const std::string& section,
                                             std::string_view prefix, int defaultPort) {
  TLineServiceSettings s;
  s.Port = ini.ReadInteger(section, Key(prefix, "Port"), defaultPort);
  s.ConnectTimeout = ini.ReadInteger(section, Key(prefix, "ConnectTimeout"), DefaultTimeoutSeconds);
  s.ReadTimeout = ini.ReadInteger(section, Key(prefix, "ReadTimeout"), DefaultTimeoutSeconds);
  s.Login = ini.ReadBool(section, Key(prefix, "Login"), false);
  s.LoginUsername = ini.ReadString(section, Key(prefix, "LoginUsername"), "");
  s.LoginPassword = ini.ReadString(section, Key(prefix, "LoginPassword"), "");
  return s;
}

void ApplyLineServiceSettings(net::DialogSettings& out, const std::string& host,
                              const TLineServiceSettings& settings) {
  out.Host = host;
  out.Port = settings.Port;
  // A stored 0 or a negative value becomes 5000 ms, and 100 becomes 100000 ms.
  out.ConnectTimeout = TimeoutSetting(settings.ConnectTimeout, DefaultTimeoutSeconds);
  out.ReadTimeout = TimeoutSetting(settings.ReadTimeout, DefaultTimeoutSeconds);
}

net::SocksProxy SocksProxyFrom(const TSocksInfo& info) {
  net::SocksProxy proxy;
  // Version 1 picks SOCKS4 and 2 picks SOCKS4A; every other value, 0 included, falls through to
  // SOCKS5.
  proxy.Ver = info.Version == 1   ? net::SocksProxy::Version::Socks4
              : info.Version == 2 ? net::SocksProxy::Version::Socks4A
                                  : net::SocksProxy::Version::Socks5;
  proxy.Host = info.Host;
  proxy.Port = info.Port;
  proxy.Username = info.Username;
  proxy.Password = info.Password;
  return proxy;
}
