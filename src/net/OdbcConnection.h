#pragma once
// A database connection through unixODBC. The connection string is in ODBC
// form ("Driver=SQLite3;Database=/var/lib/app.db",
// "Driver=PostgreSQL Unicode;Server=db1;Port=5432;Database=app;Uid=...;Pwd=...")
// and is opened with SQLDriverConnect without any prompt. Every failure
// raises NetError with the driver's own diagnostic text.

#include <chrono>
#include <string>
#include <vector>

#include "net/NetError.h"

namespace net {

class OdbcConnection {
 public:
  // The time-outs are handed to the driver (login and query time-out);
  // a driver that does not support one simply keeps its own default.
  explicit OdbcConnection(std::chrono::seconds connectTimeout = std::chrono::seconds(15),
                          std::chrono::seconds statementTimeout = std::chrono::seconds(30));
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // The string is normalised first (NormalizeConnectionString), so one
  // typed over several lines connects as typed on one.
  void Open(const std::string& connectionString);
  // Runs one SQL text as a plain statement; a result set is discarded unread.
  void Execute(const std::string& sql);
  void Close();
  bool IsOpen() const { return Connected_; }

 private:
  void* Env_ = nullptr;
  void* Dbc_ = nullptr;
  bool Connected_ = false;
  std::chrono::seconds ConnectTimeout_;
  std::chrono::seconds StatementTimeout_;
};

// An installed driver or a configured data source, as the connection-string
// dialog lists them.
struct OdbcEntry {
  std::string Name;
  std::string Description;  // driver attributes, or the data source's driver
};

std::vector<OdbcEntry> ListOdbcDrivers();
std::vector<OdbcEntry> ListOdbcDataSources();

}  // namespace net
