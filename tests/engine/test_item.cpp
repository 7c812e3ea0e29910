// The monitor item model: settings in the items file, block-out windows,
// run-state changes without a thread, the proxy record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "engine/UnitBaseMonitorItem.h"
#include "engine/UnitMonitorItems.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using testsupport::FakeClock;
using testsupport::FakeMonitorItem;

namespace {

TDateTime On(int day, int hour, int minute, int second) {
  return EncodeDateTime({2026, 12, day, hour, minute, second, 0});
}

const std::vector<std::string> CommonKeys = {
    "ServiceType", "Host", "Interval", "ThroughProxy", "RunOnStartUp", "CreateTime",
    "IsBlockOut", "BlockOutStart", "BlockOutEnd", "FailedTimes", "ResetReminder",
    "MailAlert", "MailAdd", "MailTemplate", "ShowBaloonInfo", "PlaySound", "SoundFile",
    "RunProgram", "ProgramPath", "MailAlertR", "MailAddR", "MailTemplateR",
    "ShowBaloonInfoR", "PlaySoundR", "SoundFileR", "RunProgramR", "ProgramPathR",
    "MaxrecordListed"};

}  // namespace

TEST(MonitorItemSettings, SectionWithOnlyServiceTypeLoadsDefaults) {
  TempDataFolder data;
  data.WriteFile("MonitorItems.txt", "[web]\r\nServiceType=200\r\n");
  data.Reopen();
  FakeMonitorItem item;
  const TDateTime loadedAt = On(13, 11, 30, 0);
  item.UseFakeClock(std::make_shared<FakeClock>(loadedAt));
  item.Name = "web";
  item.LoadFromIni(*ItemsIni);

  EXPECT_EQ(item.Host, "");
  EXPECT_EQ(item.Interval, 60);
  EXPECT_EQ(item.FailedTimes, 3);
  EXPECT_TRUE(item.ResetReminder);
  EXPECT_EQ(item.MaxrecordListed, 99);
  EXPECT_FALSE(item.ThroughProxy || item.RunOnStartUp || item.IsBlockOut || item.MailAlert ||
               item.ShowBaloonInfo || item.PlaySound || item.RunProgram || item.MailAlertR ||
               item.ShowBaloonInfoR || item.PlaySoundR || item.RunProgramR);
  EXPECT_EQ(item.CreateTime, 0);
  EXPECT_EQ(item.BlockOutStart, loadedAt);
  EXPECT_EQ(item.BlockOutEnd, loadedAt);
  EXPECT_EQ(item.MailAdd + item.MailTemplate + item.SoundFile + item.ProgramPath + item.MailAddR +
                item.MailTemplateR + item.SoundFileR + item.ProgramPathR,
            "");
}

TEST(MonitorItemSettings, SaveWritesCommonKeysInOrderAndLoadsThemBack) {
  TempDataFolder data;
  FakeMonitorItem item;
  item.Name = "mail server";
  item.ServiceType = 200;
  item.Host = "mx.example.test";
  item.Interval = 45;
  item.ThroughProxy = true;
  item.RunOnStartUp = true;
  item.CreateTime = On(1, 8, 15, 0);
  item.IsBlockOut = true;
  item.BlockOutStart = On(2, 22, 0, 0);
  item.BlockOutEnd = On(3, 6, 30, 0);
  item.FailedTimes = 5;
  item.ResetReminder = false;
  item.MailAlert = true;
  item.MailAdd = "ops@example.test\r\noncall@example.test";
  item.MailTemplate = "down";
  item.PlaySound = true;
  item.SoundFile = "/usr/share/sounds/alarm.oga";
  item.RunProgram = true;
  item.ProgramPath = "/usr/local/bin/page --host mx";
  item.MailAlertR = true;
  item.MailAddR = "ops@example.test";
  item.MailTemplateR = "up";
  item.ShowBaloonInfoR = true;
  item.ProgramPathR = "notify up";
  item.MaxrecordListed = 500;
  item.SaveToIni(*ItemsIni);

  std::vector<std::string> keys;
  ItemsIni->ReadSection("mail server", keys);
  keys.resize(std::min(keys.size(), CommonKeys.size()));
  EXPECT_EQ(keys, CommonKeys);
  EXPECT_NE(data.ReadFile("MonitorItems.txt").find("CreateTime=2026-12-01 08:15:00\r\n"),
            std::string::npos);

  data.Reopen();  // from the file, not from memory
  EXPECT_FALSE(ItemsIni->ValueExists("mail server", "State"));
  FakeMonitorItem back;
  back.Name = "mail server";
  back.LoadFromIni(*ItemsIni);
  EXPECT_EQ(back.Host, item.Host);
  EXPECT_EQ(back.Interval, 45);
  EXPECT_TRUE(back.ThroughProxy && back.RunOnStartUp && back.IsBlockOut);
  EXPECT_EQ(back.CreateTime, item.CreateTime);
  EXPECT_NEAR(back.BlockOutStart, item.BlockOutStart, 1e-9);
  EXPECT_NEAR(back.BlockOutEnd, item.BlockOutEnd, 1e-9);
  EXPECT_EQ(back.FailedTimes, 5);
  EXPECT_FALSE(back.ResetReminder);
  EXPECT_EQ(back.MailAdd, item.MailAdd);
  EXPECT_EQ(back.MailTemplate, "down");
  EXPECT_EQ(back.SoundFile, item.SoundFile);
  EXPECT_EQ(back.ProgramPath, item.ProgramPath);
  EXPECT_TRUE(back.MailAlertR && back.ShowBaloonInfoR && !back.PlaySoundR);
  EXPECT_EQ(back.MailTemplateR, "up");
  EXPECT_EQ(back.ProgramPathR, "notify up");
  EXPECT_EQ(back.MaxrecordListed, 500);
  EXPECT_EQ(back.ServiceType, FakeMonitorItem::FakeServiceType);  // not read by LoadFromIni
}

struct BlockOutCase {
  const char* Title;
  int StartHour, StartMinute, EndHour, EndMinute;
  int Hour, Minute, Second;
  bool Blocked;
};

class BlockOutWindow : public testing::TestWithParam<BlockOutCase> {};

TEST_P(BlockOutWindow, BoundsAreExclusiveAndOnTheCurrentDay) {
  const BlockOutCase& c = GetParam();
  FakeMonitorItem item;
  item.IsBlockOut = true;
  // The stored date parts play no role.
  item.BlockOutStart = On(1, c.StartHour, c.StartMinute, 0);
  item.BlockOutEnd = On(5, c.EndHour, c.EndMinute, 0);
  const auto clock = std::make_shared<FakeClock>(On(13, c.Hour, c.Minute, c.Second));
  item.UseFakeClock(clock);
  EXPECT_EQ(item.InBlockOutWindow(), c.Blocked);
  item.IsBlockOut = false;
  EXPECT_FALSE(item.InBlockOutWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockOutWindow,
    testing::Values(BlockOutCase{"DayBefore", 9, 0, 17, 0, 8, 59, 59, false},
                    BlockOutCase{"DayAtStart", 9, 0, 17, 0, 9, 0, 0, false},
                    BlockOutCase{"DayJustAfterStart", 9, 0, 17, 0, 9, 0, 1, true},
                    BlockOutCase{"DayMiddle", 9, 0, 17, 0, 12, 30, 0, true},
                    BlockOutCase{"DayJustBeforeEnd", 9, 0, 17, 0, 16, 59, 59, true},
                    BlockOutCase{"DayAtEnd", 9, 0, 17, 0, 17, 0, 0, false},
                    BlockOutCase{"DayAfter", 9, 0, 17, 0, 17, 0, 1, false},
                    BlockOutCase{"NightLate", 22, 0, 6, 0, 23, 0, 0, false},
                    BlockOutCase{"NightEarly", 22, 0, 6, 0, 3, 0, 0, false},
                    BlockOutCase{"NightBetween", 22, 0, 6, 0, 12, 0, 0, false},
                    BlockOutCase{"EqualBoundsAt", 12, 0, 12, 0, 12, 0, 0, false},
                    BlockOutCase{"EqualBoundsAfter", 12, 0, 12, 0, 12, 0, 1, false}),
    [](const testing::TestParamInfo<BlockOutCase>& info) { return info.param.Title; });

TEST(MonitorItemState, PauseAndResumeChangeOnlyTheirOwnStates) {
  FakeMonitorItem item;
  item.Pause();
  EXPECT_EQ(item.State, TbaseMonitorItem::StateStopped);
  item.Resume();
  EXPECT_EQ(item.State, TbaseMonitorItem::StateStopped);
  item.Stop();  // no thread: nothing to ask
  EXPECT_EQ(item.State, TbaseMonitorItem::StateStopped);
  EXPECT_FALSE(item.HasThread);
}

TEST(MonitorItemState, IntervalBelowOneSleepsOneSecond) {
  FakeMonitorItem item;
  for (const auto& [interval, ms] : std::vector<std::pair<int, std::uint64_t>>{
           {-5, 1000}, {0, 1000}, {1, 1000}, {60, 60000}, {32767, 32767000}}) {
    item.Interval = interval;
    EXPECT_EQ(item.SleepMilliseconds(), ms) << interval;
  }
}

struct ProxyCase {
  int ProxyType;
  std::uint8_t SocksVersion;  // 0: no SOCKS record
};

class MonitorItemProxy : public testing::TestWithParam<ProxyCase> {};

TEST_P(MonitorItemProxy, SetUpFillsSocksInfoForSocksTypes) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "[Proxy]\r\nProxyType=" + std::to_string(GetParam().ProxyType) +
                     "\r\nProxyServer=proxy.example.test\r\nProxyPort=1080\r\n"
                     "ProxyUser=alice\r\nProxyPass=s3cret\r\n");
  data.Reopen();
  FakeMonitorItem item;
  item.Options = OptionsIni.get();
  item.SetUpProxy();
  EXPECT_EQ(item.Proxy.ProxyType, GetParam().ProxyType);
  EXPECT_EQ(item.Proxy.ProxyServer, "proxy.example.test");
  if (GetParam().SocksVersion == 0) {
    EXPECT_FALSE(item.SocksInfo.has_value());
  } else {
    ASSERT_TRUE(item.SocksInfo.has_value());
    EXPECT_EQ(item.SocksInfo->Version, GetParam().SocksVersion);
    EXPECT_EQ(item.SocksInfo->Host, "proxy.example.test");
    EXPECT_EQ(item.SocksInfo->Port, 1080);
    EXPECT_EQ(item.SocksInfo->Username, "alice");
    EXPECT_EQ(item.SocksInfo->Password, "s3cret");
  }
  item.TearDownProxy();
  EXPECT_FALSE(item.SocksInfo.has_value());
}

INSTANTIATE_TEST_SUITE_P(Types, MonitorItemProxy,
                         testing::Values(ProxyCase{0, 0}, ProxyCase{1, 1}, ProxyCase{2, 2},
                                         ProxyCase{3, 3}, ProxyCase{4, 0}));

TEST(MonitorItemOptions, WithoutAStoreThereIsNoProxy) {
  FakeMonitorItem item;
  ASSERT_EQ(item.Options, nullptr);
  item.SetUpProxy();
  EXPECT_EQ(item.Proxy.ProxyType, 0);
  EXPECT_EQ(item.Proxy.ProxyPort, 1088);
  EXPECT_FALSE(item.SocksInfo.has_value());
}

// The collection hands its store to every item it takes in; the item reads
// it afresh at every check, so a change in memory counts at the next one.
TEST(MonitorItemOptions, TheCollectionsStoreReachesItsItemsAndIsReadAtEachCheck) {
  TMemIniFile options("/nonexistent/TamrelOptions.txt");
  options.SetText("[Proxy]\r\nProxyType=3\r\nProxyServer=socks.lan\r\nProxyPort=1080\r\n");
  TMonitorItems items(&options);
  auto item = std::make_shared<FakeMonitorItem>();
  items.Add(item);
  EXPECT_EQ(item->Options, &options);
  item->SetUpProxy();
  ASSERT_TRUE(item->SocksInfo.has_value());
  EXPECT_EQ(item->SocksInfo->Version, 3);
  EXPECT_EQ(item->SocksInfo->Host, "socks.lan");
  options.WriteInteger("Proxy", "ProxyPort", 3128);  // not saved, still in effect
  item->SetUpProxy();
  EXPECT_EQ(item->SocksInfo->Port, 3128);
  items.Extract(item.get());
}
