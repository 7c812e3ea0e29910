// The FTP, SMTP and POP3 items in the items file: their kind codes, their six
// keys after the common ones, the defaults of a bare section, and the
// factory registration.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checks/RegisterChecks.h"
#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "config/UnitMultiLineMemIni.h"
#include "engine/UnitMonitorItems.h"
#include "support/ChildProcess.h"

namespace {

struct KindCase {
  const char* Name;
  int Code;
  const char* Prefix;
  int DefaultPort;
  std::function<std::shared_ptr<TbaseMonitorItem>()> Make;
  std::function<TLineServiceSettings&(TbaseMonitorItem&)> Settings;
  std::function<bool(TbaseMonitorItem*)> IsKind;
};

template <typename T>
KindCase Kind(const char* name, int code, const char* prefix, int port) {
  return {name, code, prefix, port, [] { return std::make_shared<T>(); },
          [](TbaseMonitorItem& item) -> TLineServiceSettings& { return static_cast<T&>(item).Settings; },
          [](TbaseMonitorItem* item) { return dynamic_cast<T*>(item) != nullptr; }};
}

class LineItemKeys : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override { RegisterAllChecks(); }
  testsupport::TempDir Dir{"ostravue-lineitems"};
};

TEST_P(LineItemKeys, BareSectionLoadsTheDefaults) {
  const KindCase& c = GetParam();
  TMultiLineMemIniFile ini(Dir / "items.txt");
  ini.SetText("[bare]\r\nServiceType=" + std::to_string(c.Code) + "\r\n");
  auto item = c.Make();
  item->Name = "bare";
  item->LoadFromIni(ini);
  EXPECT_EQ(item->ServiceType, c.Code);
  const TLineServiceSettings& s = c.Settings(*item);
  EXPECT_EQ(s.Port, c.DefaultPort);
  EXPECT_EQ(s.ConnectTimeout, 5);
  EXPECT_EQ(s.ReadTimeout, 5);
  EXPECT_FALSE(s.Login);
  EXPECT_EQ(s.LoginUsername, "");
  EXPECT_EQ(s.LoginPassword, "");
}

TEST_P(LineItemKeys, SavesItsKeysAfterTheCommonOnesAndReadsThemBack) {
  const KindCase& c = GetParam();
  TMultiLineMemIniFile ini(Dir / "items.txt");
  auto item = c.Make();
  item->Name = "mail";
  item->Host = "mx.example.org";
  c.Settings(*item) = {2525, 7, 9, true, "bob", "p=w;d"};
  item->SaveToIni(ini);

  std::vector<std::string> keys;
  ini.ReadSection("mail", keys);
  ASSERT_GE(keys.size(), 6u);
  const std::string p = c.Prefix;
  const std::vector<std::string> own(keys.end() - 6, keys.end());
  EXPECT_EQ(own, (std::vector<std::string>{p + "Port", p + "ConnectTimeout", p + "ReadTimeout", p + "Login",
                                           p + "LoginUsername", p + "LoginPassword"}));
  EXPECT_EQ(keys.front(), "ServiceType");
  // The file on disk holds them too.
  EXPECT_THAT(testsupport::ReadTextFile(Dir / "items.txt"), ::testing::HasSubstr(p + "Port=2525"));

  TMultiLineMemIniFile reread(Dir / "items.txt");
  auto loaded = LoadMonitorItem(reread, "mail");
  ASSERT_TRUE(c.IsKind(loaded.get()));
  const TLineServiceSettings& s = c.Settings(*loaded);
  EXPECT_EQ(s.Port, 2525);
  EXPECT_EQ(s.ConnectTimeout, 7);
  EXPECT_EQ(s.ReadTimeout, 9);
  EXPECT_TRUE(s.Login);
  EXPECT_EQ(s.LoginUsername, "bob");
  EXPECT_EQ(s.LoginPassword, "p=w;d");
  EXPECT_EQ(loaded->Host, "mx.example.org");
}

// Only a hand-edited file holds time-outs outside 1 s to one day: below
// they take the default, above they are one day, so that the milliseconds
// given to poll never wrap round to "wait for ever".
TEST(LineItemTimeouts, OutsideOneSecondToOneDayAreBounded) {
  const std::pair<std::int32_t, std::int64_t> cases[] = {
      {0, 5000},         {-1, 5000},           {1, 1000},
      {86400, 86400000}, {86401, 86400000},    {2147483, 86400000},
      {INT32_MAX, 86400000},
  };
  for (const auto& [seconds, millis] : cases) {
    SCOPED_TRACE(seconds);
    net::DialogSettings out;
    ApplyLineServiceSettings(out, "mx.example.org", {25, seconds, seconds, false, "", ""});
    EXPECT_EQ(out.ConnectTimeout.count(), millis);
    EXPECT_EQ(out.ReadTimeout.count(), millis);
  }
}

TEST_P(LineItemKeys, FactoryMakesTheKind) {
  const KindCase& c = GetParam();
  auto item = CreateMonitorItem(static_cast<std::uint8_t>(c.Code));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(c.IsKind(item.get()));
  EXPECT_EQ(item->ServiceType, c.Code);
  EXPECT_EQ(item->State, TbaseMonitorItem::StateStopped);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineItemKeys,
                         ::testing::Values(Kind<TftpMonitorItem>("Ftp", 2, "ftp_", 21),
                                           Kind<TSMTPMonitorItem>("Smtp", 3, "smtp_", 25),
                                           Kind<TPop3MonitorItem>("Pop3", 4, "pop3_", 110)),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
