/*
 * Builds ODBC connection strings that name the driver shared objects by path, found in the usual
 * library folders. It also writes a private odbcinst.ini and odbc.ini into a temporary folder for
 * unixODBC's driver and data source lists.
 */
#include "support/OdbcTestDrivers.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

// The folders are tried in order and the first match wins. A driver found in none of them throws,
// so any test that uses it fails with that message.
std::string FindDriver(const std::string& file) {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                          "/usr/lib/odbc"}) {
    std::string path = std::string(dir) + "/" + file;
    if (std::filesystem::exists(path)) return path;
  }
  throw std::runtime_error("ODBC driver " + file + " is not installed");
}

}  // namespace

std::string SqliteOdbcDriverPath() { return FindDriver("libsqlite3odbc.so"); }
std::string PostgresOdbcDriverPath() { return FindDriver("psqlodbcw.so"); }

std::string SqliteConnectionString(const std::string& databaseFile) {
  return "Driver=" + SqliteOdbcDriverPath() + ";Database=" + databaseFile;
}

std::string PostgresConnectionString(int port, const std::string& user,
                                     const std::string& password, const std::string& database) {
  // SSLmode=disable keeps the connection to the local server in plain text.
  return "Driver=" + PostgresOdbcDriverPath() + ";Server=127.0.0.1;Port=" + std::to_string(port) +
         ";Database=" + database + ";Uid=" + user + ";Pwd=" + password + ";SSLmode=disable";
}

OdbcTestConfig::OdbcTestConfig() {
  WriteTextFile(Dir_ / "odbcinst.ini",
                "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" + SqliteOdbcDriverPath() +
                    "\n\n[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver (Unicode)\n"
                    "Driver=" + PostgresOdbcDriverPath() + "\n");
  // The data source's database file lies in the same temporary folder. ODBCSYSINI names the folder
  // that holds both files and ODBCINI names a user file in it; both variables are overwritten if
  // already set.
  WriteTextFile(Dir_ / "odbc.ini",
                "[OstravueTestDb]\nDriver=SQLite3\nDatabase=" + (Dir_ / "dsn.db") + "\n");
  ::setenv("ODBCSYSINI", Dir_.Path().c_str(), 1);
  ::setenv("ODBCINI", (Dir_ / "user-odbc.ini").c_str(), 1);
}

OdbcTestConfig::~OdbcTestConfig() {
  ::unsetenv("ODBCSYSINI");
  ::unsetenv("ODBCINI");
}

}  // namespace testsupport
