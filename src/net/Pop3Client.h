#pragma once
// POP3 client for the POP3 check: greeting, capabilities, login, QUIT.
//
// RFC 1939  Post Office Protocol - Version 3 (greeting, USER, PASS, QUIT,
//           "+OK" / "-ERR", dot-terminated multi-line responses)
// RFC 2449  POP3 Extension Mechanism (CAPA)

#include <string>
#include <vector>

#include "net/DialogEngine.h"

namespace net {

struct Pop3Settings : DialogSettings {
  Pop3Settings() { Port = 110; }
  bool AutoLogin = false;  // USER and PASS right after CAPA
  std::string Username;
  std::string Password;
};

class Pop3Client {
 public:
  explicit Pop3Client(Pop3Settings settings);
  Pop3Client(const Pop3Client&) = delete;
  Pop3Client& operator=(const Pop3Client&) = delete;

  // Opens the connection, reads the "+OK" greeting, asks CAPA (a refusal is
  // fine) and, with AutoLogin, sends USER and PASS (each must be "+OK"). A
  // user name or password holding a line break or NUL is refused before
  // connecting.
  void Connect();
  bool Connected() const { return Engine_.IsOpen(); }
  // Opens the next connection through this SOCKS proxy.
  void UseSocks(const SocksProxy& proxy) { Engine_.UseSocks(proxy); }
  // The CAPA list; empty when the server refused CAPA.
  const std::vector<std::string>& Capabilities() const { return Capabilities_; }
  // "QUIT", which must be answered "+OK"; the connection is closed in any case.
  void Disconnect();

 private:
  Pop3Settings Settings_;
  DialogEngine Engine_;
  std::vector<std::string> Capabilities_;
};

}  // namespace net
