#pragma once
// FTP control-connection client for the FTP check: greeting and login only.
// No data connection is ever opened, and the client hangs up without QUIT.
//
// RFC 959   File Transfer Protocol (greeting 220, USER 230/232/331, PASS 230,
//           TYPE I 200, SYST; multi-line replies)
// RFC 2389  Feature negotiation (FEAT)
// CLNT      client identification, as several servers implement it
//           (offered in the FEAT list)

#include <string>

#include "net/DialogEngine.h"

namespace net {

struct FtpSettings : DialogSettings {
  FtpSettings() { Port = 21; }
  bool AutoLogin = false;  // log in right after the greeting
  std::string Username;
  std::string Password;
  std::string ClientName = "Tamrel";  // sent with CLNT when the server lists it
};

class FtpClient {
 public:
  explicit FtpClient(FtpSettings settings);
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Opens the control connection and reads the 220 greeting; with AutoLogin
  // also USER / PASS, FEAT, CLNT (when listed), TYPE I (200), SYST. A user
  // name or password holding a line break or NUL is refused before
  // connecting.
  void Connect();
  bool Connected() const { return Engine_.IsOpen(); }
  // Opens the next connection through this SOCKS proxy.
  void UseSocks(const SocksProxy& proxy) { Engine_.UseSocks(proxy); }
  // Hangs up at once, without QUIT.
  void Disconnect() noexcept { Engine_.Close(); }

 private:
  void Login();
  FtpSettings Settings_;
  DialogEngine Engine_;
};

}  // namespace net
