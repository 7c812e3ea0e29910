#pragma once
// Dante's SOCKS server (danted, from dante-server) as a child process: a
// SOCKS 5 proxy without authentication on a free 127.0.0.1 port, with its
// own configuration and log, in the foreground. It relays to loopback
// targets only. Stopped when the object goes away.

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

class DanteServer {
 public:
  // Starts danted and waits until it listens; raises std::runtime_error with
  // its output when it does not come up.
  DanteServer();
  ~DanteServer();
  DanteServer(const DanteServer&) = delete;
  DanteServer& operator=(const DanteServer&) = delete;

  int Port() const { return Port_; }
  // The server's log: one line per relayed connection ("pass(1): tcp/connect ...").
  std::string Log() const;

 private:
  void WriteConfig();
  bool TryStart();

  TempDir Dir_{"ostravue-dante"};
  int Port_ = 0;
  std::unique_ptr<ChildProcess> Process_;
};

}  // namespace testsupport
