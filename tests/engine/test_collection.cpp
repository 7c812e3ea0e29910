// The item collection: loading in file order, the factory, replace and
// remove, pausing and resuming everything, finding an item by name, the
// list published for other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using namespace std::chrono_literals;
using testsupport::FakeMonitorItem;

namespace {

// Section names of the global items store, in file order.
std::vector<std::string> Sections() {
  std::vector<std::string> names;
  ItemsIni->ReadSections(names);
  return names;
}

std::vector<std::string> Names(const TMonitorItems& items) {
  std::vector<std::string> names;
  for (int i = 0; i < items.Count(); ++i) names.push_back(items.Items(i)->Name);
  return names;
}

class MonitorItems : public testing::Test {
 protected:
  // Registers the fake kind under its default number and again under 0, so sections with no
  // ServiceType, which load as kind 0, can be created.
  void SetUp() override {
    testsupport::RegisterFakeMonitorKind();
    testsupport::RegisterFakeMonitorKind(0);  // stands in for the HTTP kind
  }
  // Stops every item and waits up to 5 seconds for monitor threads to end, before the temporary
  // data folder is destroyed.
  void TearDown() override {
    Items.StopAll();
    EXPECT_TRUE(WaitForMonitorThreads(5s));
  }
  // Writes the items file, reopens the stores and loads; the callback records each loaded item's
  // name in Connected, and messages go to Errors.
  void Load(const std::string& file) {
    Data.WriteFile("MonitorItems.txt", file);
    Data.Reopen();
    Items.LoadAll(*ItemsIni, [this](TbaseMonitorItem& item) { Connected.push_back(item.Name); },
                  Errors);
  }
  // A long interval keeps a started item from checking again during the test.
  std::shared_ptr<FakeMonitorItem> NewItem(const std::string& name, bool runOnStartUp) {
    auto item = std::make_shared<FakeMonitorItem>();
    item->Name = name;
    item->Interval = 3600;
    item->RunOnStartUp = runOnStartUp;
    return item;
  }

  TempDataFolder Data;
  TMonitorItems Items;
  std::ostringstream Errors;
  std::vector<std::string> Connected;
};

// Items load in section order; an unknown ServiceType is skipped with a message and no callback;
// only the RunOnStartUp item starts, so one monitor thread is live.
TEST_F(MonitorItems, LoadsInFileOrderAndStartsRunOnStartUpItems) {
  Load("[B]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=3600\r\n"
       "[Odd]\r\nServiceType=99\r\nRunOnStartUp=1\r\n"
       "[A]\r\nServiceType=200\r\nHost=a.example.test\r\n"
       "[Plain]\r\nHost=plain.example.test\r\n");
  EXPECT_EQ(Names(Items), (std::vector<std::string>{"B", "A", "Plain"}));
  EXPECT_EQ(Connected, (std::vector<std::string>{"B", "A", "Plain"}));
  EXPECT_EQ(Errors.str(), "Skipping item \"Odd\": unknown ServiceType 99\n");
  EXPECT_EQ(Items.Items(0)->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(Items.Items(1)->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(Items.Items(1)->Host, "a.example.test");
  EXPECT_EQ(Items.Items(2)->ServiceType, 0);  // no "ServiceType": kind 0
  EXPECT_EQ(Items.Items(2)->Host, "plain.example.test");
  EXPECT_EQ(LiveMonitorThreads(), 1);
}

// As at the system's thread limit: the second item's thread cannot be
// created. That item stays in the list, stopped, and the others start.
TEST_F(MonitorItems, AnItemWhoseThreadCannotBeCreatedStaysStoppedAndTheOthersStart) {
  int launches = 0;
  // The second call throws EAGAIN, as std::thread does when no thread can be created; the other
  // calls start a detached thread.
  SetMonitorThreadLauncher([&launches](std::function<void()> body) {
    if (++launches == 2) throw std::system_error(EAGAIN, std::generic_category());
    std::thread(std::move(body)).detach();
  });
  Load("[A]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=3600\r\n"
       "[B]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=3600\r\n"
       "[C]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=3600\r\n");
  // Cleared before the later Start so that call does not go through the failing launcher.
  SetMonitorThreadLauncher(nullptr);

  EXPECT_EQ(Names(Items), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Errors.str(), "Item \"B\" not started: " + std::generic_category().message(EAGAIN) + "\n");
  EXPECT_EQ(Items.Items(0)->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(Items.Items(1)->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(Items.Items(2)->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(LiveMonitorThreads(), 2);
  // Once threads can be created again, the operator can start it.
  Items.Items(1)->Start();
  EXPECT_EQ(Items.Items(1)->State, TbaseMonitorItem::StateRunning);
}

// Replace writes the new B after A, in the store, in the saved file and in the list, and the new
// item is running.
TEST_F(MonitorItems, EditMovesTheSectionToTheEnd) {
  Load("[B]\r\nServiceType=200\r\nRunOnStartUp=1\r\nInterval=3600\r\n"
       "[A]\r\nServiceType=200\r\n");
  // A weak_ptr watches the old item without keeping it alive, so expiry shows when the collection
  // and its thread have let it go.
  std::weak_ptr<TbaseMonitorItem> oldB = Items.Items(0);
  auto newB = NewItem("B", true);
  newB->Host = "b2.example.test";
  Items.Replace(*ItemsIni, oldB.lock().get(), newB);

  EXPECT_EQ(Sections(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Names(Items), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Items.Items(1), newB);
  EXPECT_EQ(newB->State, TbaseMonitorItem::StateRunning);
  Data.Reopen();  // written to the file
  EXPECT_EQ(Sections(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ItemsIni->ReadString("B", "Host", ""), "b2.example.test");
  // The old B ran: it lives until its thread has ended, then goes.
  newB->Stop();
  ASSERT_TRUE(WaitForMonitorThreads(2s));
  EXPECT_TRUE(oldB.expired());
}

// An item that never started has no thread holding it, so it is destroyed inside Replace; the
// rename also deletes the old name's log file.
TEST_F(MonitorItems, ReplacingANeverStartedItemDestroysItAtOnce) {
  Load("[web]\r\nServiceType=200\r\n");
  Data.WriteFile("logs/web.txt", "OK -- 2026-12-13 -- 1 -- x\r\n");
  std::weak_ptr<TbaseMonitorItem> old = Items.Items(0);
  Items.Replace(*ItemsIni, old.lock().get(), NewItem("www", false));
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(Sections(), (std::vector<std::string>{"www"}));
  // A new name takes the old log file away.
  EXPECT_FALSE(std::filesystem::exists(Data.Logs() + "/web.txt"));
}

// Remove takes the item from the list, erases its section from the saved file and deletes its log;
// the running item is released once its thread ends.
TEST_F(MonitorItems, RemoveErasesSectionStopsAndDeletesTheLog) {
  Load("[keep]\r\nServiceType=200\r\n[gone]\r\nServiceType=200\r\nRunOnStartUp=1\r\n"
       "Interval=3600\r\n");
  Data.WriteFile("logs/gone.txt", "x\r\n");
  std::weak_ptr<TbaseMonitorItem> gone = Items.Items(1);
  Items.Remove(*ItemsIni, gone.lock().get());
  EXPECT_EQ(Names(Items), (std::vector<std::string>{"keep"}));
  Data.Reopen();
  EXPECT_EQ(Sections(), (std::vector<std::string>{"keep"}));
  EXPECT_FALSE(std::filesystem::exists(Data.Logs() + "/gone.txt"));
  ASSERT_TRUE(WaitForMonitorThreads(2s));
  EXPECT_TRUE(gone.expired());
}

// PauseAll pauses running items and leaves stopped ones; ResumeAll runs every paused item, one
// paused before PauseAll included, so two threads are live at the end.
TEST_F(MonitorItems, PauseAllAndResumeAll) {
  auto running = NewItem("running", false);
  auto stopped = NewItem("stopped", false);
  auto paused = NewItem("paused", false);
  for (const auto& item : {running, stopped, paused}) Items.Add(item);
  running->Start();
  paused->Start();
  paused->Pause();

  Items.PauseAll();
  EXPECT_EQ(running->State, TbaseMonitorItem::StatePaused);
  EXPECT_EQ(stopped->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(paused->State, TbaseMonitorItem::StatePaused);

  Items.ResumeAll();
  EXPECT_EQ(running->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(stopped->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(paused->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(LiveMonitorThreads(), 2);
}

// Add returns the new index; Extract returns ownership, gives nullptr for an item no longer held,
// and later items shift down.
TEST_F(MonitorItems, AddExtractAndPositions) {
  auto a = NewItem("a", false);
  auto b = NewItem("b", false);
  EXPECT_EQ(Items.Add(a), 0);
  EXPECT_EQ(Items.Add(b), 1);
  EXPECT_EQ(Items.Extract(a.get()), a);
  EXPECT_EQ(Items.Extract(a.get()), nullptr);
  EXPECT_EQ(Items.Count(), 1);
  EXPECT_EQ(Items.IndexOf(b.get()), 0);
}

// FindItemSection matches the whole name with only ASCII letters folded and returns the stored
// spelling, or empty; LoadMonitorItemByName returns nullptr for no match and throws when the
// section's kind is unknown.
TEST_F(MonitorItems, FindsAnItemByNameIgnoringAsciiCase) {
  Data.WriteFile("MonitorItems.txt",
                 "[Web Server]\r\nServiceType=200\r\nHost=w\r\n[Übung]\r\nServiceType=200\r\n"
                 "[odd]\r\nServiceType=42\r\n");
  Data.Reopen();
  EXPECT_EQ(FindItemSection(*ItemsIni, "web SERVER"), "Web Server");
  EXPECT_EQ(FindItemSection(*ItemsIni, "Übung"), "Übung");
  EXPECT_EQ(FindItemSection(*ItemsIni, "übung"), "");  // only A-Z fold
  EXPECT_EQ(FindItemSection(*ItemsIni, "Web"), "");

  auto item = LoadMonitorItemByName(*ItemsIni, "WEB server");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, "Web Server");
  EXPECT_EQ(item->Host, "w");
  EXPECT_EQ(LoadMonitorItemByName(*ItemsIni, "missing"), nullptr);
  try {
    LoadMonitorItemByName(*ItemsIni, "ODD");
    FAIL() << "an unknown kind must raise";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Item \"odd\" has an unknown ServiceType 42");
  }
}

// IsKnownItemKind rejects negatives and 201 + 256, so a kind number is not reduced to 8 bits.
TEST(ItemFactory, CreatesRegisteredKindsOnly) {
  testsupport::RegisterFakeMonitorKind(201);
  auto item = CreateMonitorItem(201);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ServiceType, 201);
  EXPECT_EQ(item->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(CreateMonitorItem(202), nullptr);
  EXPECT_FALSE(IsKnownItemKind(-1));
  EXPECT_FALSE(IsKnownItemKind(201 + 256));
}

// The snapshot pointer is held for the whole loop, so the list cannot change under it.
std::vector<std::string> Names(const TPublishedItems& published) {
  std::vector<std::string> names;
  const auto list = published.Current();
  for (const auto& item : *list) names.push_back(item->Name);
  return names;
}

// Load, Replace, Remove, Add and Extract each publish a new list, while a snapshot taken earlier
// stays as it was.
TEST_F(MonitorItems, PublishesTheListAfterEveryChange) {
  auto published = std::make_shared<TPublishedItems>();
  Items.PublishTo(published);
  EXPECT_TRUE(published->Current()->empty());
  Load("[A]\r\nServiceType=200\r\n[B]\r\nServiceType=200\r\n[C]\r\nServiceType=200\r\n");
  EXPECT_EQ(Names(*published), (std::vector<std::string>{"A", "B", "C"}));

  const auto beforeEdit = published->Current();
  auto newA = NewItem("A", false);
  Items.Replace(*ItemsIni, Items.Items(0).get(), newA);
  EXPECT_EQ(Names(*published), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(published->Current()->back(), newA);
  // A reader still holding the old list sees it unchanged.
  EXPECT_EQ(beforeEdit->size(), 3u);
  EXPECT_EQ(beforeEdit->front()->Name, "A");
  EXPECT_NE(beforeEdit->front(), newA);

  Items.Remove(*ItemsIni, Items.Items(0).get());
  EXPECT_EQ(Names(*published), (std::vector<std::string>{"C", "A"}));
  Items.Add(NewItem("D", false));
  EXPECT_EQ(Names(*published), (std::vector<std::string>{"C", "A", "D"}));
  Items.Extract(newA.get());
  EXPECT_EQ(Names(*published), (std::vector<std::string>{"C", "D"}));
}

// Run under ThreadSanitizer: a reader on another thread walks the published
// list and reads every item while the window thread adds and removes
// running items.
TEST_F(MonitorItems, AReaderWalksThePublishedListWhileItChanges) {
  auto published = std::make_shared<TPublishedItems>();
  Items.PublishTo(published);
  std::atomic<std::uint64_t> seen{0};
  // Reads names, states and last results through snapshots; seen only gives the reads an effect.
  std::jthread reader([&published, &seen](std::stop_token stop) {
    while (!stop.stop_requested()) {
      const auto list = published->Current();
      for (const auto& item : *list) {
        const TstatusInfo last = item->LastResult();
        seen += item->Name.size() + item->State + last.Status;
      }
    }
  });
  // Forty items with a short interval are added, saved and started, and once more than five exist
  // the first is removed, all while the reader runs.
  for (int i = 0; i < 40; ++i) {
    auto item = NewItem("item" + std::to_string(i), true);
    item->Interval = 1;
    Items.Add(item);
    item->SaveToIni(*ItemsIni);
    item->Start();
    if (Items.Count() > 5) Items.Remove(*ItemsIni, Items.Items(0).get());
    std::this_thread::sleep_for(2ms);
  }
  reader.request_stop();
  reader.join();
  EXPECT_GT(seen.load(), 0u);
  // Five remain because each pass after the fifth adds one item and removes one.
  EXPECT_EQ(Names(*published).size(), 5u);
}

}  // namespace
