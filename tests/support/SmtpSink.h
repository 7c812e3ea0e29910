#pragma once
// A real SMTP server for tests: Debian's python3-aiosmtpd, run as a child
// process on a free loopback port. Every accepted message is written to the
// sink's folder; Messages() reads them back with their envelope.
//
// Options cover what the mail code and the SMTP check must meet: AUTH LOGIN
// (and PLAIN) with one test account, STARTTLS or TLS from the first byte with
// a given certificate, and servers that insist on either.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

struct SmtpSinkOptions {
  std::string Address = "127.0.0.1";
  // Non-empty: AUTH is offered (LOGIN and PLAIN) and only this account passes.
  std::string AuthUser;
  std::string AuthPassword;
  bool AuthRequired = false;      // MAIL without AUTH gets 530
  bool AuthRequireTls = false;    // AUTH offered only after STARTTLS
  std::vector<std::string> AuthExcludeMechanisms;  // e.g. {"LOGIN"}
  // Non-empty: STARTTLS is offered with this certificate and key (PEM).
  std::string CertFile;
  std::string KeyFile;
  bool RequireStartTls = false;   // commands other than EHLO/STARTTLS refused before TLS
  bool ImplicitTls = false;       // TLS from the first byte (CertFile/KeyFile needed)
  std::string Hostname = "sink.test";  // name in the greeting
};

struct SmtpSinkMessage {
  std::string MailFrom;                 // envelope sender, without angle brackets
  std::vector<std::string> Recipients;  // envelope recipients, in order
  std::string Data;                     // message as received (dot-unstuffed, CR LF kept)
  std::string AuthLogin;                // account that authenticated, empty if none
  bool Tls = false;                     // the session ran over TLS
  // Value of the first header named `name` (ASCII case ignored), unfolded;
  // empty when absent.
  std::string Header(const std::string& name) const;
  // Everything after the first empty line.
  std::string Body() const;
};

class SmtpSink {
 public:
  explicit SmtpSink(SmtpSinkOptions options = {});
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  const std::string& Address() const { return Options_.Address; }
  int Port() const { return Port_; }
  // Messages received so far, in arrival order.
  std::vector<SmtpSinkMessage> Messages() const;
  // Waits until at least `count` messages arrived; false on time-out.
  bool WaitForMessages(std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
  // The server's own output (errors of the Python side).
  std::string Output() const;

 private:
  SmtpSinkOptions Options_;
  TempDir Dir_{"ostravue-smtpsink"};
  std::unique_ptr<ChildProcess> Child_;
  int Port_ = 0;
};

}  // namespace testsupport
