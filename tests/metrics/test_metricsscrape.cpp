// A scrape of live items: what it reads of them through the published list,
// the counters over an item object's life, and that it never waits for a
// check in progress.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "metrics/MetricsScrape.h"
#include "support/FakeMonitorItem.h"
#include "support/RegisteredKinds.h"
#include "support/TempDataFolder.h"

using namespace std::chrono_literals;
using testsupport::FakeMonitorItem;
using testsupport::FakeStep;

namespace {

// The item list publishes to a shared list, and that same list is the scrape's only item source,
// so scrapes see items only through it.
class MetricsScrape : public ::testing::Test {
 protected:
  // Publishing is wired up before any item is added, and the version is fixed so build_info can be
  // checked.
  void SetUp() override {
    Items.PublishTo(Published);
    Sources.Items = Published;
    Sources.Version = "9.9.9";
  }
  // Stops every item and waits for the monitor threads, so no thread outlives the fixture's data
  // folder or items.
  void TearDown() override {
    Items.StopAll();
    EXPECT_TRUE(WaitForMonitorThreads(5s));
  }
  // A database item whose connection string holds a password.
  std::shared_ptr<FakeMonitorItem> NewItem(const std::string& name) {
    // Service type 7 shows as kind "Database" in the expected series. RunOnStartUp makes Start run
    // a check at once. The hour-long interval keeps a second check from following within a test,
    // so each Start adds one check.
    auto item = std::make_shared<FakeMonitorItem>();
    item->Name = name;
    item->ServiceType = 7;
    item->Host = "Driver=SQLite3;Database=/srv/a.db;PWD=hunter2";
    item->Interval = 3600;
    item->RunOnStartUp = true;
    return item;
  }
  // Scrapes until `line` is on the page (5 s at most) and returns the page.
  std::string WaitForLine(const std::string& line) {
    std::string page;
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms)) {
      page = ScrapeMetrics(Sources);
      if (page.find("\n" + line + "\n") != std::string::npos) break;
    }
    return page;
  }
  // The expected series line for a database item made by NewItem; the password in the target is
  // masked as ****.
  std::string Series(const std::string& metric, const std::string& name, const std::string& value) {
    return metric + "{item=\"" + name +
           "\",kind=\"Database\",target=\"Driver=SQLite3;Database=/srv/a.db;PWD=****\"} " + value;
  }

  TempDataFolder Data;
  TMonitorItems Items;
  std::shared_ptr<TPublishedItems> Published = std::make_shared<TPublishedItems>();
  TMetricsSources Sources;
};

// The script's statuses are 0, 1, 1. After restarts with 2 and 3 checks, the failure counter reads
// 1 and then 2, and ostravue_up reads 0 after a failure. While stopped, the item has no
// ostravue_up series.
TEST_F(MetricsScrape, CountsOverTheItemObjectsLifeAndStartsAgainForAnEdit) {
  auto item = NewItem("orders");
  item->Script({FakeStep{0, "up"}, FakeStep{1, "down"}, FakeStep{1, "down again"}});
  Items.Add(item);
  item->Start();
  std::string page = WaitForLine(Series("ostravue_checks_total", "orders", "1"));
  EXPECT_NE(page.find(Series("ostravue_up", "orders", "1")), std::string::npos) << page;
  EXPECT_EQ(page.find("hunter2"), std::string::npos);

  // A stop and a restart keep counting.
  for (int checks = 2; checks <= 3; ++checks) {
    item->Stop();
    ASSERT_TRUE(WaitForMonitorThreads(5s));
    page = ScrapeMetrics(Sources);
    EXPECT_EQ(page.find("ostravue_up{item=\"orders\""), std::string::npos) << "stopped: " << page;
    item->Start();
    page = WaitForLine(Series("ostravue_checks_total", "orders", std::to_string(checks)));
    EXPECT_NE(
        page.find(Series("ostravue_check_failures_total", "orders", std::to_string(checks - 1))),
        std::string::npos)
        << page;
    EXPECT_NE(page.find(Series("ostravue_up", "orders", "0")), std::string::npos) << page;
  }

  // An edit replaces the object: the new one starts at 0.
  auto edited = NewItem("orders");
  // The trailing true makes the step block inside its first check until ReleaseHold, so the scrape
  // sees the new object before it has counted anything.
  edited->Script({FakeStep{0, "up", 0, 0ms, true}});  // held inside its first check
  // The old object's counts do not carry over: the replacement reports 0 checks and no up series
  // until its held check finishes.
  Items.Replace(*ItemsIni, item.get(), edited);
  ASSERT_TRUE(edited->WaitUntilHeld(5s));
  page = ScrapeMetrics(Sources);
  EXPECT_NE(page.find(Series("ostravue_checks_total", "orders", "0")), std::string::npos) << page;
  EXPECT_EQ(page.find("ostravue_up{item=\"orders\""), std::string::npos) << page;
  edited->ReleaseHold();
  page = WaitForLine(Series("ostravue_checks_total", "orders", "1"));
  EXPECT_NE(page.find(Series("ostravue_check_failures_total", "orders", "0")), std::string::npos)
      << page;
}

// An interval of 1 starts the second, held check soon after the first. The scrape runs on another
// thread and must answer within 5 s while the check is blocked. It reports the one finished check.
TEST_F(MetricsScrape, NeverWaitsForACheckInProgress) {
  auto item = NewItem("slow");
  item->Script({FakeStep{0, "up"}, FakeStep{0, "held", 0, 0ms, true}});
  item->Interval = 1;
  Items.Add(item);
  item->Start();
  ASSERT_TRUE(item->WaitUntilHeld(10s));
  auto scrape = std::async(std::launch::async, [this] { return ScrapeMetrics(Sources); });
  const bool answered = scrape.wait_for(5s) == std::future_status::ready;
  // Released before the assertion, so a failed scrape does not leave the monitor thread blocked
  // for TearDown.
  item->ReleaseHold();
  ASSERT_TRUE(answered) << "the scrape waited for the check";
  const std::string page = scrape.get();
  EXPECT_NE(page.find(Series("ostravue_checks_total", "slow", "1")), std::string::npos) << page;
  EXPECT_NE(page.find("ostravue_build_info{version=\"9.9.9\"} 1\n"), std::string::npos);
}

}  // namespace
