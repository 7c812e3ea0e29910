#pragma once
// The SOCKS settings of one check, filled by TbaseMonitorItem::SetUpProxy
// from the options' proxy settings. A plain record, so that the engine does
// not depend on the protocol clients: each kind builds its client's SOCKS
// transport from it.

#include <cstdint>
#include <string>

struct TSocksInfo {
  std::uint8_t Version = 0;  // 1 SOCKS 4, 2 SOCKS 4A, 3 SOCKS 5 (as ProxyType)
  std::string Host;
  int Port = 0;
  std::string Username;  // SOCKS 4 user id / SOCKS 5 user name
  std::string Password;  // SOCKS 5 only; never print or log it
};
