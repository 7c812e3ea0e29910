/*
 * Implements the SMTP item. PrepareClient builds an SmtpClient from Host, Settings and Resolver.
 * CheckService connects, optionally authenticates, records success and sends QUIT. The login
 * settings are not placed in the client's settings; they are passed to Authenticate during the
 * check.
 */
#include "checks/UnitSMTPMonitorItem.h"

#include <exception>

#include "checks/CheckOutcome.h"

TSMTPMonitorItem::TSMTPMonitorItem() { ServiceType = KindCode; }

void TSMTPMonitorItem::SetUpProxy() {
  TbaseMonitorItem::SetUpProxy();
  // Does nothing when no client exists yet; a client built later by CheckService has no proxy
  // unless this runs again.
  if (SocksInfo && Client) Client->UseSocks(SocksProxyFrom(*SocksInfo));
}

void TSMTPMonitorItem::PrepareClient() {
  net::SmtpSettings s;
  ApplyLineServiceSettings(s, Host, Settings);
  s.Resolver = Resolver;
  Client = std::make_unique<net::SmtpClient>(std::move(s));
}

void TSMTPMonitorItem::ReleaseClient() { Client.reset(); }

void TSMTPMonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "SMTP", [&] {
    if (!Client) PrepareClient();
    Client->Connect();
    // AUTH LOGIN only with a user name and when the server offers LOGIN;
    // otherwise the check goes on without logging in.
    if (Settings.Login) Client->Authenticate(Settings.LoginUsername, Settings.LoginPassword);
    CurrentResult.Status = 0;
    CurrentResult.Description = "SMTP Service alive";
    // If Quit throws, the status 0 recorded just before is overwritten with failure.
    Client->Quit();
  });
}

void TSMTPMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  SaveLineServiceSettings(ini, Name, "smtp_", Settings);
  ini.UpdateFile();
}

void TSMTPMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  Settings = LoadLineServiceSettings(ini, Name, "smtp_", DefaultPort);
}
