#pragma once
// The ODBC drivers the tests use (Debian's libsqliteodbc and odbc-postgresql),
// named by their shared-object path in the connection string, so no system
// ODBC file is needed or touched. OdbcTestConfig writes an odbcinst.ini and
// odbc.ini of the test's own and points ODBCSYSINI / ODBCINI at them, for the
// driver and data source lists.

#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

std::string SqliteOdbcDriverPath();
std::string PostgresOdbcDriverPath();  // the Unicode driver, psqlodbcw.so

// "Driver=PATH;Database=FILE"
std::string SqliteConnectionString(const std::string& databaseFile);
std::string PostgresConnectionString(int port, const std::string& user,
                                     const std::string& password,
                                     const std::string& database = "postgres");

// Sets ODBCSYSINI and ODBCINI for the object's lifetime: drivers "SQLite3"
// and "PostgreSQL Unicode", and one data source "OstravueTestDb" (SQLite3).
// unixODBC reads these paths once per process, so the object must exist
// before the process's first ODBC call (make it in a global test
// environment).
class OdbcTestConfig {
 public:
  OdbcTestConfig();
  ~OdbcTestConfig();
  OdbcTestConfig(const OdbcTestConfig&) = delete;
  OdbcTestConfig& operator=(const OdbcTestConfig&) = delete;

 private:
  TempDir Dir_{"ostravue-odbc"};
};

}  // namespace testsupport
