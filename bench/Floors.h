#pragma once
// The floor of each kind of check: the least a program must do on the wire
// for one check, as a plain loop of system calls on this thread, against
// the same targets as the items. Nothing is shared between two exchanges
// (a new socket each time), as between two checks.

#include <string>

namespace bench {

struct FloorFigure {
  double CpuMsPerExchange = -1;  // this thread's CPU (user + system); < 0: could not run
  int Exchanges = 0;
  int Failures = 0;
  std::string Note;  // why it could not run, or the first failure
};

// A new TCP socket, connect, "HEAD / HTTP/1.1" with Connection: close, read
// until the server closes, close.
FloorFigure HttpFloor(int port, int exchanges);
// A new ICMP datagram socket (as the ping check prefers), one echo request,
// its reply, close.
FloorFigure PingFloor(const std::string& ipv4, int exchanges);
// A new UDP socket, one query for the A record of `name`, its answer, close.
FloorFigure DnsFloor(const std::string& serverIpv4, const std::string& name, int exchanges);

}  // namespace bench
