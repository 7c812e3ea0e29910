#pragma once
// tinyproxy as a child process: an HTTP proxy that asks for basic
// authentication (kUser / kPass), on a free 127.0.0.1 port, with its own
// configuration and log, in the foreground. Stopped when the object goes away.

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

class TinyproxyServer {
 public:
  // Starts tinyproxy and waits until it listens; raises std::runtime_error
  // with its output when it does not come up.
  TinyproxyServer();
  ~TinyproxyServer();
  TinyproxyServer(const TinyproxyServer&) = delete;
  TinyproxyServer& operator=(const TinyproxyServer&) = delete;

  int Port() const { return Port_; }
  // The proxy's log (one "Request (file descriptor N): GET http://..." line
  // per forwarded request).
  std::string Log() const;

  static constexpr const char* kUser = "proxyuser";
  static constexpr const char* kPass = "proxypass";

 private:
  void WriteConfig();
  bool TryStart();

  TempDir Dir_{"ostravue-tinyproxy"};
  int Port_ = 0;
  std::unique_ptr<ChildProcess> Process_;
};

}  // namespace testsupport
