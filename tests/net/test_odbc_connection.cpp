// ODBC connection on unixODBC with the SQLite driver, and the driver and data
// source lists, with an ODBC configuration of the test's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/ConnectionString.h"
#include "net/OdbcConnection.h"
#include "support/ChildProcess.h"
#include "support/OdbcTestDrivers.h"

namespace {

using testing::HasSubstr;

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const net::NetError& error) {
    return error.what();
  }
  return "(no error)";
}

class OdbcSqliteTest : public testing::Test {
 protected:
  testsupport::TempDir Dir{"ostravue-odbc-test"};
  std::string ConnectionString = testsupport::SqliteConnectionString(Dir / "monitor.db");
  net::OdbcConnection Connection;
};

TEST(ConnectionString, PairsAreTrimmedAndBracedValuesKept) {
  const std::pair<const char*, const char*> cases[] = {
      {"Driver=SQLite3;\r\n  Database=/srv/a.db;\r\n", "Driver=SQLite3;Database=/srv/a.db"},
      {" Driver = x ; ;\t;Uid=u", "Driver = x;Uid=u"},  // only the ends of a pair
      {"Driver={SQLite3 ODBC; Driver};\r\nPwd={ a;\r\nb }}c };", "Driver={SQLite3 ODBC; Driver};Pwd={ a;\r\nb }}c }"},
      {"Pwd={never closed; Uid=u", "Pwd={never closed; Uid=u"},
      {";;\r\n; ", ""},
      {"", ""},
  };
  for (const auto& [typed, normal] : cases) EXPECT_EQ(net::NormalizeConnectionString(typed), normal) << typed;
}

TEST(ConnectionString, ComposedFromTheBuildersFields) {
  using F = net::OdbcConnectionFields;
  using Set = std::vector<std::pair<std::string F::*, std::string>>;
  const std::pair<Set, const char*> cases[] = {
      {{{&F::Driver, "SQLite3"}, {&F::Database, "/srv/a.db"}},
       "Driver={SQLite3};Database=/srv/a.db"},
      {{{&F::DataSource, "Sales"}, {&F::User, "u"}, {&F::Password, "p"}}, "DSN=Sales;Uid=u;Pwd=p"},
      // A data source wins over a driver; a value with ";", braces or outer
      // blanks is braced with "}" doubled.
      {{{&F::DataSource, "Sales"}, {&F::Driver, "ignored"}, {&F::Password, "a;b}c"}},
       "DSN=Sales;Pwd={a;b}}c}"},
      {{{&F::Driver, "PostgreSQL Unicode"},
        {&F::Server, "db1"},
        {&F::Port, "5432"},
        {&F::Database, "app"},
        {&F::User, " spaced "},
        {&F::Extra, " SSLmode=require ;\r\n; ReadOnly=1"}},
       "Driver={PostgreSQL Unicode};Server=db1;Port=5432;Database=app;Uid={ spaced };"
       "SSLmode=require;ReadOnly=1"},
      {{}, ""},
  };
  for (const auto& [set, expected] : cases) {
    F fields;
    for (const auto& [field, value] : set) fields.*field = value;
    EXPECT_EQ(net::ComposeConnectionString(fields), expected);
  }
}

TEST_F(OdbcSqliteTest, OpensExecutesAndCloses) {
  Connection.Open(ConnectionString);
  EXPECT_TRUE(Connection.IsOpen());
  Connection.Execute("CREATE TABLE hosts (name TEXT)");
  Connection.Execute("INSERT INTO hosts VALUES ('web1'), ('web2')");
  Connection.Execute("SELECT * FROM hosts");  // rows are left unread
  Connection.Execute("DELETE FROM hosts WHERE name = 'none'");  // touches no row
  Connection.Close();
  EXPECT_FALSE(Connection.IsOpen());
  // A second open on the same object works, and the data is there.
  Connection.Open(ConnectionString);
  Connection.Execute("SELECT count(*) FROM hosts");
}

TEST_F(OdbcSqliteTest, ErrorsCarryTheDriversText) {
  Connection.Open(ConnectionString);
  EXPECT_THAT(ErrorOf([&] { Connection.Execute("SELECT * FROM missing_table"); }),
              HasSubstr("no such table: missing_table"));
  EXPECT_THAT(ErrorOf([&] { Connection.Execute("SELEC 1"); }), HasSubstr("syntax error"));
}

TEST_F(OdbcSqliteTest, BadConnectionStringsAreRefusedWithTheManagersText) {
  struct Case {
    std::string ConnectionString;
    const char* Expected;
  };
  const Case cases[] = {
      {"Driver=/nonexistent/libnothing.so;Database=x", "/nonexistent/libnothing.so"},
      {"DSN=NoSuchDataSource", "Data source name not found"},
      {"", "Data source name not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ConnectionString);
    net::OdbcConnection connection;
    EXPECT_THAT(ErrorOf([&] { connection.Open(c.ConnectionString); }), HasSubstr(c.Expected));
    EXPECT_FALSE(connection.IsOpen());
  }
}

TEST_F(OdbcSqliteTest, ExecuteWithoutOpenIsAnError) {
  EXPECT_THAT(ErrorOf([&] { Connection.Execute("SELECT 1"); }), HasSubstr("not open"));
}

// The driver manager reads its configuration paths once per process, so the
// test's own configuration is in place before the first test.
class OdbcConfigEnvironment : public testing::Environment {
 public:
  void SetUp() override { Config = std::make_unique<testsupport::OdbcTestConfig>(); }
  void TearDown() override { Config.reset(); }

 private:
  std::unique_ptr<testsupport::OdbcTestConfig> Config;
};
const auto* const kOdbcConfig = testing::AddGlobalTestEnvironment(new OdbcConfigEnvironment);

TEST(OdbcLists, ShowInstalledDriversAndDataSources) {
  auto drivers = net::ListOdbcDrivers();
  std::vector<std::string> names;
  for (const auto& d : drivers) names.push_back(d.Name);
  EXPECT_THAT(names, testing::IsSupersetOf({"SQLite3", "PostgreSQL Unicode"}));
  for (const auto& d : drivers) {
    if (d.Name == "SQLite3") {
      EXPECT_THAT(d.Description, HasSubstr("Driver="));
    }
  }

  auto sources = net::ListOdbcDataSources();
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources[0].Name, "OstravueTestDb");
  EXPECT_EQ(sources[0].Description, "SQLite3");

  // A driver name from the list works in a connection string. (Connecting
  // by DSN works too, but the SQLite driver then leaks memory that the
  // leak checker would report.)
  testsupport::TempDir dir;
  net::OdbcConnection byName;
  byName.Open("Driver=SQLite3;Database=" + (dir / "named.db"));
  byName.Execute("SELECT 1");
}

}  // namespace
