#pragma once
// Name resolution with a time-out. getaddrinfo itself cannot be bounded, so
// a name (not an address literal) is looked up on a helper thread that may
// outlive the wait; its result is then dropped.
//
// A system resolver that hangs would leave one such thread behind per check.
// A HostResolver therefore runs at most one lookup at a time: while a lookup
// of an earlier check is still out, the next one waits for it within its own
// time-out and fails when it does not end. A monitor item keeps one resolver
// for all its checks, so its lookups never pile up.

#include <netdb.h>

#include <functional>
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

// A blocking lookup of `host` for `port`: fills `out` and returns 0, or
// returns a getaddrinfo error code (EAI_...).
using LookupFunction = std::function<int(const std::string& host, int port, bool ipv4Only,
                                         std::vector<ResolvedAddress>& out)>;

// The system's lookup: getaddrinfo.
int SystemLookup(const std::string& host, int port, bool ipv4Only, std::vector<ResolvedAddress>& out);

class HostResolver {
 public:
  // A test may give a lookup of its own (one that hangs or fails).
  explicit HostResolver(LookupFunction lookup = SystemLookup);
  HostResolver(const HostResolver&) = delete;
  HostResolver& operator=(const HostResolver&) = delete;

  // The addresses of `host` for TCP or UDP port `port` (IPv4 only when
  // `ipv4Only`), within `timeout`. An address literal needs no lookup.
  // Raises NetError
  //   Cannot resolve host "HOST": REASON
  //   Cannot resolve host "HOST": the lookup of "OTHER" from an earlier
  //     check has not ended (the system resolver does not answer)
  // or TimeoutError "Resolving host "HOST" timed out after N ms".
  std::vector<ResolvedAddress> Resolve(const std::string& host, int port, Millis timeout,
                                       bool ipv4Only = false);

 private:
  struct State;
  std::shared_ptr<State> State_;
};

// Resolves with `resolver`, or with a resolver of its own for this one
// lookup when it is null.
std::vector<ResolvedAddress> ResolveHost(const std::string& host, int port, Millis timeout,
                                         bool ipv4Only = false, HostResolver* resolver = nullptr);

// A sockaddr for `address`, for tests and fake lookups ("127.0.0.1", "::1").
ResolvedAddress MakeResolvedAddress(const std::string& address, int port);

// The numeric text of an address ("127.0.0.1", "::1").
std::string AddressText(const ResolvedAddress& address);

}  // namespace net
