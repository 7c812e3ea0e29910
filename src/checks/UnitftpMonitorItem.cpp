/*
 * Implements the FTP item. PrepareClient fills FtpSettings from Host, Settings and Resolver,
 * including the automatic login. CheckService connects, records success and disconnects.
 * SetUpProxy can attach SOCKS only to a client that already exists.
 */
#include "checks/UnitftpMonitorItem.h"

#include <exception>

#include "checks/CheckOutcome.h"

TftpMonitorItem::TftpMonitorItem() { ServiceType = KindCode; }

void TftpMonitorItem::SetUpProxy() {
  TbaseMonitorItem::SetUpProxy();
  if (SocksInfo && Client) Client->UseSocks(SocksProxyFrom(*SocksInfo));
}

void TftpMonitorItem::PrepareClient() {
  net::FtpSettings s;
  ApplyLineServiceSettings(s, Host, Settings);
  s.AutoLogin = Settings.Login;
  s.Username = Settings.LoginUsername;
  s.Password = Settings.LoginPassword;
  // A fixed client name is sent whatever the settings hold.
  s.ClientName = "Tamrel";
  s.Resolver = Resolver;
  Client = std::make_unique<net::FtpClient>(std::move(s));
}

void TftpMonitorItem::ReleaseClient() { Client.reset(); }

void TftpMonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "FTP", [&] {
    // If SetUpProxy ran before any client existed, the client built here carries no proxy.
    if (!Client) PrepareClient();
    Client->Connect();
    CurrentResult.Status = 0;
    CurrentResult.Description = "FTP Service alive";
    Client->Disconnect();  // FTP hangs up without QUIT
  });
}

void TftpMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  SaveLineServiceSettings(ini, Name, "ftp_", Settings);
  ini.UpdateFile();
}

void TftpMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  Settings = LoadLineServiceSettings(ini, Name, "ftp_", DefaultPort);
}
