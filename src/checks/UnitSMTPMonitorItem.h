#pragma once
// SMTP item (kind 3): the server greets with 220, accepts
// EHLO (or HELO), AUTH LOGIN when asked to and offered, and answers QUIT 221.

#include <cstdint>
#include <memory>

#include "checks/LineServiceSettings.h"
#include "engine/UnitBaseMonitorItem.h"
#include "net/HostResolver.h"
#include "net/SmtpClient.h"

class TSMTPMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 3;  // the stored "ServiceType"
  static constexpr std::int32_t DefaultPort = 25;
  TSMTPMonitorItem();

  // "smtp_Port" (default 25), "smtp_ConnectTimeout", "smtp_ReadTimeout" (5 s),
  // "smtp_Login", "smtp_LoginUsername", "smtp_LoginPassword".
  TLineServiceSettings Settings;

  // Looks up Host for every check of this item, so that a system resolver
  // that hangs holds at most one lookup of the item (tests put in a lookup
  // of their own).
  std::shared_ptr<net::HostResolver> Resolver = std::make_shared<net::HostResolver>();

  // SOCKS proxy types go through the proxy; the HTTP proxy type goes direct.
  void SetUpProxy() override;
  void CheckService() override;
  void PrepareClient() override;
  void ReleaseClient() override;
  void SaveToIni(TCustomIniFile& ini) override;
  void LoadFromIni(TCustomIniFile& ini) override;

 private:
  std::unique_ptr<net::SmtpClient> Client;
};
