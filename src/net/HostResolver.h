#pragma once
// Name resolution with a time-out. getaddrinfo itself cannot be bounded, so
// a name (not an address literal) is resolved on a helper thread that may
// outlive the wait; its result is then dropped.

#include <netdb.h>

#include <memory>
#include <string>
#include <vector>

#include "net/TcpStream.h"

namespace net {

struct ResolvedAddress {
  int Family = 0;
  sockaddr_storage Address{};
  socklen_t Length = 0;
};

// The addresses of `host` for TCP port `port` (IPv4 only when `ipv4Only`).
// Raises NetError "Cannot resolve host "HOST": REASON", or TimeoutError
// "Resolving host "HOST" timed out after N ms".
std::vector<ResolvedAddress> ResolveHost(const std::string& host, int port, Millis timeout,
                                         bool ipv4Only = false);

// The numeric text of an address ("127.0.0.1", "::1").
std::string AddressText(const ResolvedAddress& address);

}  // namespace net
