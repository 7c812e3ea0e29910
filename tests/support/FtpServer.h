#pragma once
// A real FTP server for tests: pyftpdlib (Debian's python3-pyftpdlib, run by
// /usr/bin/python3) on a free 127.0.0.1 port with one test account and its
// own home folder. Anonymous login is refused. Stopped when the object goes
// away.

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

class FtpServer {
 public:
  static constexpr const char* User = "ftptest";
  static constexpr const char* Password = "ftp-secret";

  // Starts the server and waits until it listens; raises std::runtime_error
  // with its output when it does not come up.
  FtpServer();
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int Port() const { return Port_; }
  // The server's log (one line per command it received).
  std::string Log() const;

 private:
  TempDir Dir_{"ostravue-ftp"};
  int Port_ = 0;
  std::unique_ptr<ChildProcess> Process_;
};

}  // namespace testsupport
