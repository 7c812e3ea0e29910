#pragma once
// FTP item (kind 2): the server greets with 220 and, when
// asked to, accepts USER/PASS and TYPE I. The client hangs up without QUIT.

#include <cstdint>
#include <memory>

#include "checks/LineServiceSettings.h"
#include "engine/UnitBaseMonitorItem.h"
#include "net/HostResolver.h"
#include "net/FtpClient.h"

class TftpMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 2;  // the stored "ServiceType"
  static constexpr std::int32_t DefaultPort = 21;
  TftpMonitorItem();

  // "ftp_Port" (default 21), "ftp_ConnectTimeout", "ftp_ReadTimeout" (5 s),
  // "ftp_Login", "ftp_LoginUsername", "ftp_LoginPassword".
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
  std::unique_ptr<net::FtpClient> Client;
};
