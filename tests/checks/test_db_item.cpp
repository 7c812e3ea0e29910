// The Database item with the SQLite ODBC driver: what runs, what fails, and
// its keys in the items file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "checks/RegisterChecks.h"
#include "checks/UnitdbMonitorItem.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "net/OdbcConnection.h"
#include "support/ChildProcess.h"
#include "support/OdbcTestDrivers.h"

namespace {

using testing::HasSubstr;

// Each test gets a new SQLite database in its own temporary folder, holding a hosts table with the
// rows web1 and web2. ConnectionString is built from Dir, so Dir must stay declared before it,
// because members are initialised in declaration order.
class DbItemSqlite : public testing::Test {
 protected:
  void SetUp() override {
    net::OdbcConnection setup;
    setup.Open(ConnectionString);
    setup.Execute("CREATE TABLE hosts (name TEXT)");
    setup.Execute("INSERT INTO hosts VALUES ('web1'), ('web2')");
  }
  // Fills a Database item with the fixture's connection string, the SQL and the keyword, then runs
  // it once through CheckOnce.
  TstatusInfo Check(const std::string& sql, const std::string& keyword = "") {
    TdbMonitorItem item;
    item.Host = ConnectionString;
    item.SQLStr = sql;
    item.SQLKeyword = keyword;
    return CheckOnce(item);
  }
  testsupport::TempDir Dir{"ostravue-db-item"};
  std::string ConnectionString = testsupport::SqliteConnectionString(Dir / "monitor.db");
};

TEST_F(DbItemSqlite, Outcomes) {
  struct Case {
    const char* Name;
    std::string Sql;
    std::string Keyword;
    int Status;
    const char* Description;  // a substring of it
  };
  // SQL that runs, or that is blank, gives Status 0 and "Database Check OK". SQL that fails gives
  // Status 1 with the driver's error text.
  const Case cases[] = {
      {"no SQL", "", "", 0, "Database Check OK"},
      {"only blanks and line breaks", " \r\n\t \r\n", "", 0, "Database Check OK"},
      {"rows returned, never read", "SELECT * FROM hosts", "", 0, "Database Check OK"},
      {"no rows", "SELECT * FROM hosts WHERE name = 'none'", "", 0, "Database Check OK"},
      {"a change", "UPDATE hosts SET name = 'web3' WHERE name = 'web2'", "", 0, "Database Check OK"},
      {"SQL with surrounding line breaks runs", "\r\n  SELECT 1\r\n", "", 0, "Database Check OK"},
      {"missing table", "SELECT * FROM missing_table", "", 1, "no such table: missing_table"},
      {"syntax error", "SELEC name FROM hosts", "", 1, "syntax error"},
      // The keyword is carried with the item but plays no part in the check.
      {"keyword absent from rows", "SELECT * FROM hosts", "no-such-text", 0, "Database Check OK"},
      {"keyword does not excuse a failure", "SELECT * FROM missing_table", "web1", 1, "no such table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases run in order against one database, so the UPDATE turns web2 into web3 for every
    // case after it.
    TstatusInfo result = Check(c.Sql, c.Keyword);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_THAT(result.Description, HasSubstr(c.Description));
  }
}

TEST_F(DbItemSqlite, AConnectionStringTypedOverSeveralLinesWorks) {
  const auto split = ConnectionString.find(";Database=");
  ASSERT_NE(split, std::string::npos);
  TdbMonitorItem item;
  // The string is split before Database= and joined again with ";\r\n  ", with ";\r\n" added at
  // the end. For example, "Driver=X;Database=Y" becomes "Driver=X;\r\n  Database=Y;\r\n", and the
  // check must still connect.
  item.Host = ConnectionString.substr(0, split) + ";\r\n  " + ConnectionString.substr(split + 1) + ";\r\n";
  item.SQLStr = "SELECT * FROM hosts";
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 0) << result.Description;
  EXPECT_EQ(result.Description, "Database Check OK");
}

TEST(DbItem, BadConnectionStringIsAnErrorWithTheManagersText) {
  TdbMonitorItem item;
  // The driver path does not exist, and the failure text must name it.
  item.Host = "Driver=/nonexistent/libnothing.so;Database=x";
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, HasSubstr("/nonexistent/libnothing.so"));
}

TEST(DbItem, CheckWithoutPrepareIsAnErrorNotACrash) {
  // The working record, which only the thread running the check sees.
  struct TOpenDbItem : TdbMonitorItem {
    using TdbMonitorItem::CurrentResult;
  } item;
  // TOpenDbItem only makes CurrentResult visible to the test. CheckService is called with no
  // preparation step before it, and the result must be a failure.
  item.CheckService();
  EXPECT_EQ(item.CurrentResult.Status, 1);
}

TEST(DbItem, SqlBlankTest) {
  EXPECT_FALSE(HasSqlText(""));
  // Whitespace and the control character \x01 count as blank, while a visible character makes the
  // text non-blank.
  EXPECT_FALSE(HasSqlText(" \t\r\n\x01"));
  EXPECT_TRUE(HasSqlText(" x "));
}

TEST(DbItem, KeysInTheItemsFile) {
  // The check kinds are registered so that CreateMonitorItem can build one. Number 7 must give a
  // TdbMonitorItem whose ServiceType is 7.
  RegisterAllChecks();
  auto created = CreateMonitorItem(7);
  ASSERT_NE(std::dynamic_pointer_cast<TdbMonitorItem>(created), nullptr);
  EXPECT_EQ(created->ServiceType, 7);

  testsupport::TempDir dir;
  TMultiLineMemIniFile ini(dir / "MonitorItems.txt");
  TdbMonitorItem item;
  item.Name = "orders db";
  item.Host = "Driver=SQLite3;\r\nDatabase=/srv/orders.db";
  item.SQLStr = "SELECT 1\r\nFROM orders";
  item.SQLKeyword = "orders";
  item.SaveToIni(ini);
  std::vector<std::string> keys;
  ini.ReadSection("orders db", keys);
  ASSERT_GE(keys.size(), 2u);
  // SQLStr and SQLKeyword must be the last two keys the item writes, in that order.
  EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
            (std::vector<std::string>{"SQLStr", "SQLKeyword"}));

  // A second ini object on the same path must read back the saved values, the multi-line Host and
  // SQLStr included.
  TMultiLineMemIniFile reread(dir / "MonitorItems.txt");
  TdbMonitorItem again;
  again.Name = "orders db";
  again.LoadFromIni(reread);
  EXPECT_EQ(again.Host, item.Host);
  EXPECT_EQ(again.SQLStr, item.SQLStr);
  EXPECT_EQ(again.SQLKeyword, "orders");

  // Loading a section that is not in the file leaves SQLStr and SQLKeyword empty.
  TdbMonitorItem empty;
  empty.Name = "absent";
  empty.LoadFromIni(reread);
  EXPECT_EQ(empty.SQLStr, "");
  EXPECT_EQ(empty.SQLKeyword, "");
}

}  // namespace
