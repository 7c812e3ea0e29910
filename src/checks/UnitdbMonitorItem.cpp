/*
 * Implements the database item. PrepareClient creates an ODBC connection object with the two
 * time-outs. CheckService opens Host as the connection string, runs SQLStr when it is not blank,
 * closes the connection and records success.
 */
#include "checks/UnitdbMonitorItem.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "checks/CheckOutcome.h"

TdbMonitorItem::TdbMonitorItem() { ServiceType = KindCode; }

bool HasSqlText(const std::string& sql) {
  // Any byte above space counts as text; bytes of 128 and up count too, because of the unsigned
  // cast.
  return std::any_of(sql.begin(), sql.end(),
                     [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

void TdbMonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "database", [&] {
    if (!Connection) throw std::logic_error("The database connection was not prepared");
    Connection->Open(Host);
    // The text runs as stored; only the test for "blank" ignores the blanks.
    if (HasSqlText(SQLStr)) Connection->Execute(SQLStr);
    Connection->Close();
    // Success is recorded only after Close, so a failure at any step leaves status 1.
    CurrentResult.Status = 0;
    CurrentResult.Description = "Database Check OK";
  });
}

void TdbMonitorItem::PrepareClient() {
  Connection = std::make_unique<net::OdbcConnection>(ConnectTimeout, StatementTimeout);
}

// Destroying the connection closes it when a failed check left it open.
void TdbMonitorItem::ReleaseClient() { Connection.reset(); }

void TdbMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  ini.WriteString(Name, "SQLStr", SQLStr);
  ini.WriteString(Name, "SQLKeyword", SQLKeyword);
  ini.UpdateFile();
}

void TdbMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  SQLStr = ini.ReadString(Name, "SQLStr", "");
  SQLKeyword = ini.ReadString(Name, "SQLKeyword", "");
}
