// The Database item against a PostgreSQL server of the test's own, through
// the PostgreSQL Unicode ODBC driver.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "checks/UnitdbMonitorItem.h"
#include "engine/MonitorThread.h"
#include "support/OdbcTestDrivers.h"
#include "support/PostgresServer.h"

namespace {

using testing::HasSubstr;
using testsupport::PostgresServer;

// Runs the Database item's check against a PostgreSQL server started once for the whole suite,
// holding one table that the test user may only read. Each test builds a fresh item through Check,
// which points it at the server's port with a chosen password, SQL text and statement time-out,
// and runs one check. Status 0 with "Database Check OK" means success; status 1 means failure, and
// the description then carries the server's own error text.
class DbItemPostgres : public testing::Test {
 protected:
  // The server and its table are shared by every test. The grant allows only SELECT, so the DELETE
  // case below is refused by the server, not by the item.
  static void SetUpTestSuite() {
    Server = std::make_unique<PostgresServer>();
    Server->Psql("CREATE TABLE public.hosts (name text); GRANT SELECT ON public.hosts TO " +
                 std::string(PostgresServer::User));
  }
  static void TearDownTestSuite() { Server.reset(); }

  // The connect time-out is fixed at 5 seconds. The statement time-out defaults to 30 seconds, so
  // only the long-query test shortens it.
  static TstatusInfo Check(const std::string& password, const std::string& sql,
                           std::chrono::seconds statementTimeout = std::chrono::seconds(30)) {
    TdbMonitorItem item;
    item.Host = testsupport::PostgresConnectionString(Server->Port(), PostgresServer::User, password);
    item.SQLStr = sql;
    item.ConnectTimeout = std::chrono::seconds(5);
    item.StatementTimeout = statementTimeout;
    return CheckOnce(item);
  }
  static std::unique_ptr<PostgresServer> Server;
};
std::unique_ptr<PostgresServer> DbItemPostgres::Server;

TEST_F(DbItemPostgres, LogsInAndRunsTheSql) {
  // An empty SQL string still passes the check, so logging in alone is enough.
  for (const char* sql : {"", "SELECT name FROM hosts", "SELECT 1"}) {
    SCOPED_TRACE(sql);
    TstatusInfo result = Check(PostgresServer::Password, sql);
    EXPECT_EQ(result.Status, 0) << result.Description;
    EXPECT_EQ(result.Description, "Database Check OK");
  }
}

TEST_F(DbItemPostgres, RefusedPasswordIsTheServersTextWithoutThePassword) {
  TstatusInfo result = Check("wrong-password-1", "");
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, HasSubstr("password authentication failed"));
  EXPECT_THAT(result.Description, testing::Not(HasSubstr("wrong-password-1")));
}

TEST_F(DbItemPostgres, RefusedStatementIsTheServersText) {
  TstatusInfo missing = Check(PostgresServer::Password, "SELECT * FROM missing_table");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_THAT(missing.Description, HasSubstr("relation \"missing_table\" does not exist"));

  TstatusInfo denied = Check(PostgresServer::Password, "DELETE FROM hosts");
  EXPECT_EQ(denied.Status, 1);
  EXPECT_THAT(denied.Description, HasSubstr("permission denied"));
}

TEST_F(DbItemPostgres, StatementTimeOutEndsALongQuery) {
  // pg_sleep(20) outlasts the 1-second statement time-out, so the server cancels the query and the
  // description carries its cancel text.
  TstatusInfo result = Check(PostgresServer::Password, "SELECT pg_sleep(20)", std::chrono::seconds(1));
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, HasSubstr("cancel"));
}

}  // namespace
