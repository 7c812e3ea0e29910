#pragma once
// Dovecot's POP3 server (dovecot-pop3d) for tests, as a child process in the
// foreground (`dovecot -F -c CONF`) with its own configuration, base_dir,
// state and mail folders in a temporary folder, listening on free 127.0.0.1
// ports. One test account in a passwd-file. With a certificate it also
// listens for POP3 over TLS from the first byte. Stopped when the object
// goes away.

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

struct DovecotOptions {
  std::string CertFile;  // PEM; with KeyFile: also listen for POP3S on TlsPort()
  std::string KeyFile;
};

class DovecotServer {
 public:
  static constexpr const char* User = "popuser";
  static constexpr const char* Password = "pop-secret";

  // Starts dovecot and waits until it listens; raises std::runtime_error
  // with its log when it does not come up.
  explicit DovecotServer(DovecotOptions options = {});
  ~DovecotServer();
  DovecotServer(const DovecotServer&) = delete;
  DovecotServer& operator=(const DovecotServer&) = delete;

  int Port() const { return Port_; }
  int TlsPort() const { return TlsPort_; }  // 0 without a certificate
  std::string Log() const;

 private:
  void WriteConfig(const DovecotOptions& options);

  TempDir Dir_{"ostravue-dovecot"};
  int Port_ = 0;
  int TlsPort_ = 0;
  std::unique_ptr<ChildProcess> Process_;
};

}  // namespace testsupport
