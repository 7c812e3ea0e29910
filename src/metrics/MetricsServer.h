#pragma once
// The HTTP side of the metrics endpoint, on libmicrohttpd: GET and HEAD of
// "/metrics" answer the page, any other path 404, any other method on it
// 405. One server thread answers every connection, so a scrape never runs
// beside another and never on a thread of the program's own.
//
// The server thread starts with every signal blocked, so SIGINT, SIGTERM and
// SIGHUP keep going to the thread that waits for them.

#include <functional>
#include <memory>
#include <string>

#include "metrics/MetricsAddress.h"

class TMetricsServer {
 public:
  // Builds the page of one scrape, on the server thread. An exception
  // becomes a 500 answer.
  using TPageSource = std::function<std::string()>;

  // Binds `address` and starts serving. Raises std::runtime_error
  // "Cannot serve metrics on ADDR:PORT: REASON" when the address cannot be
  // resolved or bound, or the server cannot start.
  TMetricsServer(const TMetricsAddress& address, TPageSource page);
  // Stops serving: the server thread has ended when this returns.
  ~TMetricsServer();
  TMetricsServer(const TMetricsServer&) = delete;
  TMetricsServer& operator=(const TMetricsServer&) = delete;

  // The bound port (the one picked when the address asked for port 0).
  int Port() const { return FPort; }
  // Whether the address is a loopback address, reachable from this machine only.
  bool Loopback() const { return FLoopback; }
  // "http://ADDR:PORT/metrics" with the bound port.
  std::string Url() const;

 private:
  struct TDaemon;
  TMetricsAddress FAddress;
  int FPort = 0;
  bool FLoopback = false;
  std::unique_ptr<TDaemon> FDaemon;
};
