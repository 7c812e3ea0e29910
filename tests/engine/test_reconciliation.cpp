// Reconciling the running collection with a reloaded items file: removed
// items stop, changed ones are replaced as an edit replaces them, new ones
// start when marked, unchanged ones keep running with their statistics.
#include "engine/ItemReconciliation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using namespace std::chrono_literals;
using ::testing::ElementsAreArray;

namespace {

using Names = std::vector<std::string>;

// A section of the test kind; it checks once at its start, then sleeps an hour.
std::string Section(const std::string& name, bool run, const std::string& extra = "") {
  return "[" + name + "]\r\nServiceType=200\r\nInterval=3600\r\nRunOnStartUp=" + (run ? "1" : "0") +
         "\r\n" + extra;
}

struct ReconcileCase {
  const char* Name;
  std::string Before;
  std::string After;
  Names Kept, Replaced, Added, Removed;
  Names Order;    // the collection afterwards
  Names Running;  // the items running afterwards
  std::string Errors = "";
};

void PrintTo(const ReconcileCase& c, std::ostream* out) { *out << c.Name; }

bool Contains(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class Reconciliation : public testing::TestWithParam<ReconcileCase> {
 protected:
  void SetUp() override { testsupport::RegisterFakeMonitorKind(); }
  void TearDown() override {
    Items.StopAll();
    for (auto& [name, item] : Before) item->Stop();
    EXPECT_TRUE(WaitForMonitorThreads(5s));
  }
  void Connect(TbaseMonitorItem& item) { Connected.push_back(item.Name); }
  const std::function<void(TbaseMonitorItem&)> Connector = [this](TbaseMonitorItem& item) {
    Connect(item);
  };

  // Loads `file` as the program's start does and waits for the first check
  // of every started item, so that each has statistics to keep.
  void Start(const std::string& file) {
    Data.WriteFile("MonitorItems.txt", file);
    Data.Reopen();
    Items.LoadAll(*ItemsIni, Connector, Errors);
    for (int i = 0; i < Items.Count(); ++i) {
      const auto& item = Items.Items(i);
      Before[item->Name] = item;
      BeforeState[item->Name] = item->State;
      BeforeStart[item->Name] = item->StartTime();
      if (item->State != TbaseMonitorItem::StateRunning) continue;
      const auto end = std::chrono::steady_clock::now() + 10s;
      while (item->Snapshot().Statistics.CheckCount == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
      ASSERT_EQ(item->Snapshot().Statistics.CheckCount, 1u) << item->Name;
    }
    Connected.clear();
  }

  TItemSetChanges Reload(const std::string& file) {
    const TItemFileImage image = TItemFileImage::Take(*ItemsIni);
    Data.WriteFile("MonitorItems.txt", file);
    Data.Reopen();
    return ReconcileItems(Items, image, *ItemsIni, Connector, Errors);
  }

  TempDataFolder Data;
  TMonitorItems Items;
  std::map<std::string, TMonitorItems::ItemPtr> Before;
  std::map<std::string, std::uint8_t> BeforeState;
  std::map<std::string, TDateTime> BeforeStart;
  std::ostringstream Errors;
  Names Connected;
};

TEST_P(Reconciliation, FollowsTheFileAndKeepsWhatDidNotChange) {
  const ReconcileCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.Before));
  const TItemSetChanges changes = Reload(c.After);

  EXPECT_THAT(changes.Kept, ElementsAreArray(c.Kept));
  EXPECT_THAT(changes.Replaced, ElementsAreArray(c.Replaced));
  EXPECT_THAT(changes.Added, ElementsAreArray(c.Added));
  EXPECT_THAT(changes.Removed, ElementsAreArray(c.Removed));
  EXPECT_EQ(Errors.str(), c.Errors);

  Names order;
  for (int i = 0; i < Items.Count(); ++i) order.push_back(Items.Items(i)->Name);
  EXPECT_THAT(order, ElementsAreArray(c.Order));
  Names running;
  for (int i = 0; i < Items.Count(); ++i)
    if (Items.Items(i)->State == TbaseMonitorItem::StateRunning)
      running.push_back(Items.Items(i)->Name);
  EXPECT_THAT(running, ElementsAreArray(c.Running));

  // Only new objects get their events attached.
  Names fresh = c.Replaced;
  fresh.insert(fresh.end(), c.Added.begin(), c.Added.end());
  std::sort(fresh.begin(), fresh.end());
  std::sort(Connected.begin(), Connected.end());
  EXPECT_EQ(Connected, fresh);

  for (const auto& [name, old] : Before) {
    SCOPED_TRACE(name);
    bool inCollection = false;
    for (int i = 0; i < Items.Count(); ++i) inCollection |= Items.Items(i) == old;
    if (Contains(c.Kept, name)) {
      // The same object, in the state it had, with its statistics (a
      // start would have renewed the start time).
      EXPECT_TRUE(inCollection);
      EXPECT_EQ(old->State, BeforeState[name]);
      const TMonitorSnapshot now = old->Snapshot();
      EXPECT_EQ(now.Statistics.StartTime, BeforeStart[name]);
      if (old->State == TbaseMonitorItem::StateRunning) {
        EXPECT_EQ(now.Statistics.CheckCount, 1u);
      }
    } else {
      // Stopped and out, whether replaced or removed.
      EXPECT_FALSE(inCollection);
      EXPECT_EQ(old->State, TbaseMonitorItem::StateStopped);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reconciliation,
    testing::Values(ReconcileCase{"Unchanged",
                                  Section("a", true) + Section("b", false),
                                  Section("a", true) + Section("b", false),
                                  {"a", "b"},
                                  {},
                                  {},
                                  {},
                                  {"a", "b"},
                                  {"a"}},
                    // Keys in another order are the same settings.
                    ReconcileCase{
                        "KeysReordered",
                        Section("a", true, "Host=h\r\n"),
                        "[a]\r\nHost=h\r\nRunOnStartUp=1\r\nInterval=3600\r\nServiceType=200\r\n",
                        {"a"},
                        {},
                        {},
                        {},
                        {"a"},
                        {"a"}},
                    ReconcileCase{"Removed",
                                  Section("a", true) + Section("b", true),
                                  Section("a", true),
                                  {"a"},
                                  {},
                                  {},
                                  {"b"},
                                  {"a"},
                                  {"a"}},
                    ReconcileCase{"Changed",
                                  Section("a", true) + Section("b", true),
                                  Section("a", true, "Host=new\r\n") + Section("b", true),
                                  {"b"},
                                  {"a"},
                                  {},
                                  {},
                                  {"a", "b"},
                                  {"a", "b"}},
                    // Replaced as an edit replaces: started only when marked.
                    ReconcileCase{"NoLongerRunOnStartUp",
                                  Section("a", true),
                                  Section("a", false),
                                  {},
                                  {"a"},
                                  {},
                                  {},
                                  {"a"},
                                  {}},
                    ReconcileCase{"NowRunOnStartUp",
                                  Section("a", false),
                                  Section("a", true),
                                  {},
                                  {"a"},
                                  {},
                                  {},
                                  {"a"},
                                  {"a"}},
                    ReconcileCase{"Added",
                                  Section("a", true),
                                  Section("c", false) + Section("a", true) + Section("d", true),
                                  {"a"},
                                  {},
                                  {"c", "d"},
                                  {},
                                  {"c", "a", "d"},
                                  {"a", "d"}},
                    ReconcileCase{"Reordered",
                                  Section("a", true) + Section("b", true),
                                  Section("b", true) + Section("a", true),
                                  {"b", "a"},
                                  {},
                                  {},
                                  {},
                                  {"b", "a"},
                                  {"b", "a"}},
                    // A name is a section name: another letter case is another item.
                    ReconcileCase{"RenamedInLetterCase",
                                  Section("Web", true),
                                  Section("web", true),
                                  {},
                                  {},
                                  {"web"},
                                  {"Web"},
                                  {"web"},
                                  {"web"}},
                    ReconcileCase{"NowOfAnUnknownKind",
                                  Section("a", true) + Section("b", true),
                                  "[a]\r\nServiceType=99\r\n" + Section("b", true),
                                  {"b"},
                                  {},
                                  {},
                                  {"a"},
                                  {"b"},
                                  {"b"},
                                  "Skipping item \"a\": unknown ServiceType 99\n"},
                    ReconcileCase{"Emptied",
                                  Section("a", true) + Section("b", false),
                                  "",
                                  {},
                                  {},
                                  {},
                                  {"a", "b"},
                                  {},
                                  {}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
