#pragma once
// POP3 item (kind 4): the server greets with "+OK",
// accepts USER and PASS when asked to, and answers QUIT with "+OK".

#include <cstdint>
#include <memory>

#include "checks/LineServiceSettings.h"
#include "engine/UnitBaseMonitorItem.h"
#include "net/HostResolver.h"
#include "net/Pop3Client.h"

class TPop3MonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 4;  // the stored "ServiceType"
  static constexpr std::int32_t DefaultPort = 110;
  TPop3MonitorItem();

  // "pop3_Port" (default 110), "pop3_ConnectTimeout", "pop3_ReadTimeout" (5 s),
  // "pop3_Login", "pop3_LoginUsername", "pop3_LoginPassword".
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
  std::unique_ptr<net::Pop3Client> Client;
};
