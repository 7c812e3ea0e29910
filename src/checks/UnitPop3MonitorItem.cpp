/*
 * Implements the POP3 item over the shared line-service settings. PrepareClient turns Settings,
 * Host and Resolver into a Pop3Client, carrying the login flag and credentials into the client's
 * automatic login. CheckService connects, records success and disconnects.
 */
#include "checks/UnitPop3MonitorItem.h"

#include <exception>

#include "checks/CheckOutcome.h"

TPop3MonitorItem::TPop3MonitorItem() { ServiceType = KindCode; }

void TPop3MonitorItem::SetUpProxy() {
  TbaseMonitorItem::SetUpProxy();
  // A proxy is attached only when SOCKS settings exist and a client is already built, so
  // PrepareClient must run first.
  if (SocksInfo && Client) Client->UseSocks(SocksProxyFrom(*SocksInfo));
}

void TPop3MonitorItem::PrepareClient() {
  net::Pop3Settings s;
  ApplyLineServiceSettings(s, Host, Settings);
  s.AutoLogin = Settings.Login;
  s.Username = Settings.LoginUsername;
  s.Password = Settings.LoginPassword;
  s.Resolver = Resolver;
  Client = std::make_unique<net::Pop3Client>(std::move(s));
}

void TPop3MonitorItem::ReleaseClient() { Client.reset(); }

void TPop3MonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "POP3", [&] {
    // A missing client is built on demand here, but it then carries no proxy unless SetUpProxy
    // runs again.
    if (!Client) PrepareClient();
    Client->Connect();  // includes USER / PASS when the login is on
    CurrentResult.Status = 0;
    CurrentResult.Description = "POP3 Service alive";
    Client->Disconnect();
  });
}

void TPop3MonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  SaveLineServiceSettings(ini, Name, "pop3_", Settings);
  ini.UpdateFile();
}

void TPop3MonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  Settings = LoadLineServiceSettings(ini, Name, "pop3_", DefaultPort);
}
