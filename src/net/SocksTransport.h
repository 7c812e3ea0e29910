#pragma once
// Opening a TCP connection through a SOCKS proxy.
//
// RFC 1928  SOCKS Protocol Version 5
// RFC 1929  Username/Password Authentication for SOCKS V5
// SOCKS 4 and its 4A extension follow the de-facto protocol descriptions
// ("SOCKS: A protocol for TCP proxies across firewalls", "SOCKS 4A").
//
// SOCKS 4 carries only an IPv4 address, so the target name is resolved here;
// 4A and 5 hand the name to the proxy. Every error names the proxy:
//   SOCKS proxy HOST:PORT is unreachable: REASON
//   SOCKS 5 proxy HOST:PORT refused the connection to T:P: REASON
//   SOCKS 5 proxy HOST:PORT rejected the user name or password

#include <memory>
#include <string>

#include "net/TcpStream.h"

namespace net {

// "SOCKS 4", "SOCKS 4A" or "SOCKS 5".
std::string SocksVersionName(SocksProxy::Version version);

// Connects to the proxy and asks it for a connection to targetHost:targetPort,
// all within `timeout`. The returned stream then
// carries the target's bytes; its PeerName is the target. Names (the proxy;
// the target for SOCKS 4) are looked up with `resolver`, or one of its own
// for each lookup when it is null.
std::unique_ptr<SocketStream> ConnectThroughSocks(const SocksProxy& proxy,
                                                  const std::string& targetHost,
                                                  int targetPort, Millis timeout,
                                                  HostResolver* resolver = nullptr);
// The same as one step of a larger connect: connecting to the proxy and the
// handshake are done by `deadline`, and the messages name `budget`, the
// time-out of the whole connect.
std::unique_ptr<SocketStream> ConnectThroughSocks(const SocksProxy& proxy,
                                                  const std::string& targetHost,
                                                  int targetPort, const Deadline& deadline,
                                                  Millis budget, HostResolver* resolver);

}  // namespace net
