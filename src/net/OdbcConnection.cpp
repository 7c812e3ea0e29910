// unixODBC calls behind OdbcConnection and the driver / data source lists.

#include "net/OdbcConnection.h"

#include <fmt/format.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdint>

#include "net/ConnectionString.h"

namespace net {
namespace {

// Every diagnostic record of a handle, joined: the driver's own words.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string text;
  // Records are numbered from 1; the loop stops at the first call that does not succeed, which is
  // normally SQL_NO_DATA after the last record.
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (!text.empty()) text += "; ";
    // Records are joined with "; " in the order the driver reports them.
    text += reinterpret_cast<const char*>(message);
  }
  return text;
}

[[noreturn]] void Fail(const char* what, SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc) {
  // With a null handle, or a handle that has no records, the message falls back to naming the step
  // and its return code.
  std::string detail = handle != SQL_NULL_HANDLE ? Diagnostics(type, handle) : std::string();
  if (detail.empty()) detail = fmt::format("{} failed (ODBC return code {})", what, rc);
  throw NetError(detail);
}

SQLHENV NewEnvironment() {
  SQLHENV env = SQL_NULL_HENV;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  // No handle exists after a failed environment allocation, so no diagnostics can be read.
  if (!SQL_SUCCEEDED(rc)) throw NetError("Cannot initialise the ODBC driver manager");
  // ODBC 3 behaviour is declared before any connection handle is allocated on this environment;
  // the result is not checked.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  return env;
}

// Owns a temporary environment for the list functions and frees it on every exit, exceptions
// included. Copying is deleted so the handle is never freed twice.
class Environment {
 public:
  Environment() : Env_(NewEnvironment()) {}
  ~Environment() { SQLFreeHandle(SQL_HANDLE_ENV, Env_); }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  SQLHENV Get() const { return Env_; }

 private:
  SQLHENV Env_;
};

SQLPOINTER Seconds(std::chrono::seconds s) {
  // Integer attributes travel in the pointer argument itself: 15 seconds is passed as the pointer
  // value 15.
  return reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(s.count()));
}

// Driver attributes come as "key=value\0key=value\0\0".
std::string JoinAttributes(const SQLCHAR* attributes, SQLSMALLINT length) {
  std::string text;
  const char* p = reinterpret_cast<const char*>(attributes);
  const char* end = p + length;
  // Stops at the empty item (the double NUL) or after `length` bytes, so "a=1\0b=2\0\0" becomes
  // "a=1; b=2".
  while (p < end && *p != '\0') {
    std::string item(p);
    if (!text.empty()) text += "; ";
    text += item;
    p += item.size() + 1;
  }
  return text;
}

using FetchFn = SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                              SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);

std::vector<OdbcEntry> ListEntries(FetchFn fetch, bool attributeList) {
  Environment env;
  std::vector<OdbcEntry> entries;
  // SQL_FETCH_FIRST restarts the list and every later call uses SQL_FETCH_NEXT. SQL_NO_DATA or any
  // failure ends the loop, so a failure yields a shorter list, not an exception.
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR name[512] = {};
    SQLCHAR detail[4096] = {};
    SQLSMALLINT nameLength = 0, detailLength = 0;
    SQLRETURN rc = fetch(env.Get(), direction, name, sizeof name, &nameLength, detail,
                         sizeof detail, &detailLength);
    if (!SQL_SUCCEEDED(rc)) break;
    OdbcEntry entry;
    entry.Name = reinterpret_cast<const char*>(name);
    // For drivers the detail is the attribute list; for data sources it is the driver description
    // string.
    entry.Description = attributeList ? JoinAttributes(detail, detailLength)
                                      : std::string(reinterpret_cast<const char*>(detail));
    entries.push_back(std::move(entry));
    direction = SQL_FETCH_NEXT;
  }
  return entries;
}

}  // namespace

OdbcConnection::OdbcConnection(std::chrono::seconds connectTimeout,
                               std::chrono::seconds statementTimeout)
    : ConnectTimeout_(connectTimeout), StatementTimeout_(statementTimeout) {}

OdbcConnection::~OdbcConnection() {
  // Close disconnects first, because the connection handle is freed only after it is disconnected.
  Close();
  if (Dbc_ != nullptr) SQLFreeHandle(SQL_HANDLE_DBC, Dbc_);
  if (Env_ != nullptr) SQLFreeHandle(SQL_HANDLE_ENV, Env_);
}

void OdbcConnection::Open(const std::string& connectionString) {
  // Reopening disconnects any earlier session; the environment and connection handles are kept and
  // reused across opens.
  Close();
  if (Env_ == nullptr) Env_ = NewEnvironment();
  if (Dbc_ == nullptr) {
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, Env_, &Dbc_);
    if (!SQL_SUCCEEDED(rc)) Fail("Allocating an ODBC connection", SQL_HANDLE_ENV, Env_, rc);
  }
  // The login time-out has to be set before SQLDriverConnect to apply; its result is not checked.
  SQLSetConnectAttr(Dbc_, SQL_ATTR_LOGIN_TIMEOUT, Seconds(ConnectTimeout_), 0);
  SQLCHAR out[2048] = {};
  SQLSMALLINT outLength = 0;
  std::string in = NormalizeConnectionString(connectionString);
  SQLRETURN rc = SQLDriverConnect(Dbc_, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                  out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) Fail("Opening the database connection", SQL_HANDLE_DBC, Dbc_, rc);
  // Set only after a successful connect; a failed Open leaves IsOpen false because Close already
  // cleared it.
  Connected_ = true;
}

void OdbcConnection::Execute(const std::string& sql) {
  if (!Connected_) throw NetError("The database connection is not open");
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  // Every Execute allocates its own statement handle.
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, Dbc_, &stmt);
  if (!SQL_SUCCEEDED(rc)) Fail("Allocating an ODBC statement", SQL_HANDLE_DBC, Dbc_, rc);
  SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, Seconds(StatementTimeout_), 0);
  std::string text = sql;
  rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  // SQL_NO_DATA: a statement that touched no rows, still a success.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    // The diagnostics belong to the statement handle, so they are read before the handle is freed.
    std::string detail = Diagnostics(SQL_HANDLE_STMT, stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (detail.empty()) detail = fmt::format("Executing the SQL text failed (ODBC return code {})", rc);
    throw NetError(detail);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);  // drops any result set unread
}

void OdbcConnection::Close() {
  // Close can be called again safely; it disconnects only a live session and keeps both handles
  // for the next Open.
  if (Connected_) SQLDisconnect(Dbc_);
  Connected_ = false;
}

// SQLDrivers and SQLDataSources share the FetchFn signature; only drivers return an attribute
// list.
std::vector<OdbcEntry> ListOdbcDrivers() { return ListEntries(SQLDrivers, true); }

std::vector<OdbcEntry> ListOdbcDataSources() { return ListEntries(SQLDataSources, false); }

}  // namespace net
