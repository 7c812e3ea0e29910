#pragma once
// The metrics endpoint of a running program (--headless or the desktop
// program): the server, the item list it reads, the guard's last verdict
// and the count of failed mails, put together.
//
//   TMetricsEndpoint endpoint(address);            // binds, or throws
//   items.PublishTo(endpoint.Items());             // window thread
//   guard->OnNetStateChange = ... endpoint.GuardStateChanged(state) ...
//
// Everything but the server thread's scrapes happens on the window thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/PublishedItems.h"
#include "metrics/MetricsAddress.h"
#include "metrics/MetricsServer.h"

class TMetricsEndpoint {
 public:
  // Binds `address` and starts serving. Raises std::runtime_error
  // "Cannot serve metrics on ADDR:PORT: REASON".
  TMetricsEndpoint(const TMetricsAddress& address, std::string version);
  TMetricsEndpoint(const TMetricsEndpoint&) = delete;
  TMetricsEndpoint& operator=(const TMetricsEndpoint&) = delete;

  // The list the item collection publishes to.
  const std::shared_ptr<TPublishedItems>& Items() const { return FItems; }
  // A state report of the connectivity guard (TLocalNetChecker::NetState*).
  void GuardStateChanged(std::uint8_t state);

  const TMetricsServer& Server() const { return *FServer; }
  // What to tell the operator when serving starts: where, and for an
  // address other than loopback, that anyone who reaches it can read it.
  std::string StartNotice() const;

 private:
  std::shared_ptr<TPublishedItems> FItems = std::make_shared<TPublishedItems>();
  // -1 no verdict, 0 down, 1 up: written on the window thread, read by the
  // scrapes. The server comes last, so it stops before the rest goes.
  std::shared_ptr<std::atomic<int>> FInternet = std::make_shared<std::atomic<int>>(-1);
  TMetricsAddress FAddress;
  std::unique_ptr<TMetricsServer> FServer;
};
