#pragma once
// Database item (kind 7): opens the ODBC connection string held in Host and,
// when "SQLStr" is not blank, runs it; the result set is never read.
// "SQLKeyword" is carried with the item but plays no part in the check.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "net/OdbcConnection.h"

class TdbMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 7;  // the stored "ServiceType"
  TdbMonitorItem();

  std::string SQLStr;      // may span several lines; blank means none
  std::string SQLKeyword;  // stored and edited only
  // Handed to the driver where it supports them.
  std::chrono::seconds ConnectTimeout{15};
  std::chrono::seconds StatementTimeout{30};

  void CheckService() override;
  void PrepareClient() override;
  void ReleaseClient() override;
  void SaveToIni(TCustomIniFile& ini) override;
  void LoadFromIni(TCustomIniFile& ini) override;

 private:
  std::unique_ptr<net::OdbcConnection> Connection;
};

// Whether an SQL text holds anything but blanks and control characters.
bool HasSqlText(const std::string& sql);
