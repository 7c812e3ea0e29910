#pragma once
// Kind 1, "HTTPS": the HTTP check with the TLS layer attached. The server's
// certificate and host name are verified (system CAs, or SSL_CERT_FILE /
// SSL_CERT_DIR) unless "http_IgnoreCertErrors" is set; through a SOCKS proxy
// TLS runs inside the tunnel. An http URL checks as the HTTP kind does.

#include "checks/UnithttpMonitorItem.h"

class ThttpsMonitorItem : public ThttpMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 1;  // the stored "ServiceType"
  ThttpsMonitorItem();

  void PrepareClient() override;
  void ReleaseClient() override;
};
