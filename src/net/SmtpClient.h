#pragma once
// SMTP client for the SMTP check and for sending mail.
//
// RFC 5321  Simple Mail Transfer Protocol (greeting, EHLO/HELO, MAIL, RCPT,
//           DATA with dot-stuffing, QUIT)
// RFC 3207  SMTP Service Extension for Secure SMTP over TLS (STARTTLS)
// RFC 4954  SMTP Service Extension for Authentication (AUTH, reply codes)
// RFC 8314  TLS from the first byte for mail submission (port 465)
// AUTH LOGIN: draft-murchison-sasl-login (user name and password in Base64)
//
// Each operation raises net::ReplyError with the server's reply text when
// the server refuses, net::TimeoutError or net::NetError otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "net/DialogEngine.h"

namespace net {

struct SmtpSettings : DialogSettings {
  SmtpSettings() { Port = 25; }
  // STARTTLS right after the greeting's EHLO; refused (error) when the
  // server does not offer it. Use DialogSettings::ImplicitTls for port 465.
  bool StartTls = false;
  // Name sent with EHLO / HELO; empty: this machine's host name.
  std::string HeloName;
};

class SmtpClient {
 public:
  explicit SmtpClient(SmtpSettings settings);
  ~SmtpClient();
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  // Connects, reads the 220 greeting, sends EHLO (HELO when EHLO is not
  // answered 250) and, with StartTls set, upgrades the connection and sends
  // EHLO again.
  void Connect();
  bool Connected() const { return Engine_.IsOpen(); }
  // Opens the next connection through this SOCKS proxy.
  void UseSocks(const SocksProxy& proxy) { Engine_.UseSocks(proxy); }
  // The EHLO answer's extension lines ("AUTH LOGIN PLAIN", "STARTTLS", ...);
  // empty after HELO.
  const std::vector<std::string>& Extensions() const { return Extensions_; }
  // Whether the EHLO answer listed `keyword` (ASCII case ignored).
  bool Offers(std::string_view keyword) const;
  // Whether the "AUTH" extension line lists `mechanism`.
  bool OffersAuth(std::string_view mechanism) const;
  // STARTTLS (must be answered 220), TLS handshake, EHLO again. Raises
  // NetError when the server does not offer STARTTLS.
  void StartTls();
  // AUTH LOGIN (334), user name (334), password (235) -- only when `user` is
  // not empty and the server offers LOGIN. Returns whether it logged in.
  bool Authenticate(const std::string& user, const std::string& password);
  // "MAIL FROM:<address>", must be answered 250. An address holding a line
  // break, NUL, "<" or ">" is refused before anything is sent.
  void MailFrom(const std::string& address);
  // "RCPT TO:<address>", must be answered 250 or 251; the address is refused
  // as MailFrom refuses one.
  void RcptTo(const std::string& address);
  // "DATA" (354), the message (header lines, empty line, body; lines ended
  // by CR LF, dot-stuffed here) and "." (250).
  void Data(std::string_view message);
  // "QUIT", which must be answered 221; the connection is closed in any case.
  void Quit();
  // Closes without QUIT. Never throws.
  void Close() noexcept { Engine_.Close(); }

 private:
  void Hello();
  Reply Command(std::string_view line);

  SmtpSettings Settings_;
  DialogEngine Engine_;
  std::vector<std::string> Extensions_;
};

// This machine's host name for EHLO / HELO ("localhost" when it has none).
std::string LocalHostName();

}  // namespace net
