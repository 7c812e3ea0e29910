// The main window's commands and their boxes, the guard's reaction, closing
// and minimising with and without the tray, the message log, and import and
// export of the configuration.
#include <gmock/gmock.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "MainWindowFixture.h"
#include "config/ConfigurationBackup.h"
#include "config/UnitPublicFunctions.h"
#include "engine/PublishedItems.h"
#include "guard/UnitLocalChecker.h"
#include "ui/GuardIndicator.h"
#include "ui/MessageLog.h"
#include "ui/UnitExplorer.h"

using namespace std::chrono_literals;
using testing::ElementsAre;
using uitest::FakeSection;
using uitest::MainWindowTest;

namespace {

// Exercises the main window through its actions and the fixture hooks. Open builds the window over
// an items file made of FakeSection entries; Select, RowNames and Item read and set the list; and
// Prompts records every message box, file choice and opened document instead of showing it.
// Dialogs, tray availability, the published list and the guard observer are swapped in through the
// setup callback given to Open. Most tests check three places together: the rows shown, the item
// objects and their State, and the sections and log files under Data.
std::vector<std::string> SectionsOnDisk(const std::string& path) {
  TMultiLineMemIniFile file(path);
  std::vector<std::string> sections;
  file.ReadSections(sections);
  return sections;
}

using ActionOf = QAction* ui::TMainActions::*;

TEST_F(MainWindowTest, CommandsThatNeedASelectionSaySoWhenNothingIsSelected) {
  // An editor makes Edit available; it must not be reached.
  auto& form = Open(FakeSection("a") + FakeSection("b"), [](ui::TMainWindowSetup& setup) {
    // Edit is replaced by a callback that fails the test, so an editor opened without a selection
    // shows up as a failure.
    setup.Dialogs.EditItem = [](QWidget*, const ui::TItemEditRequest&) {
      ADD_FAILURE() << "editor opened";
      return std::shared_ptr<TbaseMonitorItem>();
    };
  });
  struct Case {
    ActionOf Action;
    const char* Text;
  };
  // Pointers to the action members let one loop trigger each command.
  const Case cases[] = {
      {&ui::TMainActions::Edit, "Please select a Monitoring Item before editing"},
      {&ui::TMainActions::Clone, "Please select a Monitoring Item to clone"},
      {&ui::TMainActions::Delete, "Please select a Monitoring Item to delete"},
      {&ui::TMainActions::StartSelected, "Please select Monitoring Items to start"},
      {&ui::TMainActions::StopSelected, "Please select Monitoring Items to stop"},
      {&ui::TMainActions::Report, "Please select a Monitoring Item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // Cleared for each case, so each action must raise exactly one box.
    Prompts.Boxes.clear();
    (form.Actions().*c.Action)->trigger();
    ASSERT_EQ(Prompts.Boxes.size(), 1u);
    EXPECT_EQ(Prompts.Boxes[0].Kind, "information");
    EXPECT_EQ(Prompts.Boxes[0].Text, c.Text);
  }
  // No action started or removed anything.
  EXPECT_EQ(Item("a")->State, TbaseMonitorItem::StateStopped);
  EXPECT_THAT(RowNames(), ElementsAre("a", "b"));
}

TEST_F(MainWindowTest, DeleteAsksOnceAndRemovesRowsSectionsAndLogsThenFocusesANeighbour) {
  struct Case {
    std::vector<std::string> Selected;
    std::vector<std::string> Left;
    std::string Focused;  // the row after the last deleted one, else the one before
  };
  // Rows run a to e. Deleting b, c, d leaves a, e, and focus goes to e, the row after d. Deleting
  // d, e has no row after it, so focus goes to c, the row before d. Deleting a, c, e ends likewise
  // on d.
  const Case cases[] = {
      {{"b", "c", "d"}, {"a", "e"}, "e"},
      {{"d", "e"}, {"a", "b", "c"}, "c"},
      {{"a", "c", "e"}, {"b", "d"}, "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Focused);
    Form.reset();
    std::string items;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      // Only c starts running, so its object can be checked for being stopped once it leaves the
      // list.
      items += FakeSection(name, std::string(name) == "c");
      Data.WriteFile(std::string("logs/") + name + ".txt", "OK -- 2026-01-01 -- 1 -- x\r\n");
    }
    Open(items);
    // The shared pointer keeps c's object reachable after deletion removes it from the list.
    const auto running = Item("c");
    Select(c.Selected);
    Prompts.Boxes.clear();
    Form->Actions().Delete->trigger();

    ASSERT_EQ(Prompts.Boxes.size(), 1u);
    EXPECT_EQ(Prompts.Boxes[0].Kind, "confirm");
    EXPECT_EQ(Prompts.Boxes[0].Text, "Delete selected Monitoring Items, are you sure?");
    EXPECT_EQ(RowNames(), c.Left);
    EXPECT_EQ(Form->MonitorItems().Count(), static_cast<int>(c.Left.size()));
    TMultiLineMemIniFile onDisk(Data.Items());
    for (const std::string& name : c.Selected) {
      EXPECT_FALSE(onDisk.SectionExists(name)) << name;
      EXPECT_FALSE(std::filesystem::exists(Data.Logs() + "/" + name + ".txt")) << name;
    }
    for (const std::string& name : c.Left) {
      EXPECT_TRUE(onDisk.SectionExists(name)) << name;
      EXPECT_TRUE(std::filesystem::exists(Data.Logs() + "/" + name + ".txt")) << name;
    }
    EXPECT_EQ(FocusedName(), c.Focused);
    EXPECT_THAT(SelectedNames(), ElementsAre(c.Focused));
    // Item returns null once c was among the deleted ones, and only then must it be stopped.
    if (Item("c") == nullptr) {
      EXPECT_EQ(running->State, TbaseMonitorItem::StateStopped);
    }
  }
}

TEST_F(MainWindowTest, DeleteAnsweredNoKeepsEverything) {
  Open(FakeSection("a") + FakeSection("b"));
  Select({"a"});
  Prompts.ConfirmAnswer = false;
  Form->Actions().Delete->trigger();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_THAT(RowNames(), ElementsAre("a", "b"));
  EXPECT_TRUE(TMultiLineMemIniFile(Data.Items()).SectionExists("a"));
}

TEST_F(MainWindowTest, StartAndStopTheSelectedItemsOrAll) {
  Open(FakeSection("a") + FakeSection("b") + FakeSection("c"));
  const auto state = [&](const char* name) { return static_cast<int>(Item(name)->State); };
  constexpr int Running = TbaseMonitorItem::StateRunning;
  constexpr int Stopped = TbaseMonitorItem::StateStopped;

  Select({"a", "c"});
  Form->Actions().StartSelected->trigger();
  EXPECT_EQ(state("a"), Running);
  EXPECT_EQ(state("b"), Stopped);
  EXPECT_EQ(state("c"), Running);

  Select({"c"});
  Form->Actions().StopSelected->trigger();
  EXPECT_EQ(state("a"), Running);
  EXPECT_EQ(state("c"), Stopped);

  // Start all and stop all reach the rows that the explorer hides too.
  auto* explorer = qobject_cast<TVSTExplorer*>(Form->Explorer().Widget());
  ASSERT_NE(explorer, nullptr);
  QTreeWidgetItem* serverB = nullptr;
  for (int i = 0; i < explorer->ServerNode()->childCount(); ++i)
    if (explorer->ServerNode()->child(i)->text(0) == "b")
      serverB = explorer->ServerNode()->child(i);
  ASSERT_NE(serverB, nullptr);
  explorer->setCurrentItem(serverB);
  ASSERT_THAT(RowNames(), ElementsAre("b"));
  Form->Actions().StartAll->trigger();
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(state(name), Running) << name;
  Form->Actions().StopAll->trigger();
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(state(name), Stopped) << name;
  EXPECT_TRUE(Prompts.Boxes.empty());
}

TEST_F(MainWindowTest, GuardStatesShowTheirTextAndOneIcon) {
  auto& form = Open("");
  struct Case {
    std::uint8_t State;
    const char* Text;
    TConnectionIcon Icon;
  };
  const Case cases[] = {
      {TLocalNetChecker::NetStateUp, "Internet connection OK", TConnectionIcon::Online},
      {TLocalNetChecker::NetStateDown, "Internet connection error", TConnectionIcon::Offline},
      {TLocalNetChecker::NetStateChecking, "Initializing internet connection check",
       TConnectionIcon::Unknown},
      {TLocalNetChecker::NetStateNotSetUp, "Did not setup internet connection check",
       TConnectionIcon::Unknown},
      {7, "Did not setup internet connection check", TConnectionIcon::Unknown},  // unchanged
  };
  // The form is shown so the icon labels' isVisible reflects the state.
  form.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    form.ConnectionStateChanged(c.State);
    ui::TGuardIndicator& guard = form.GuardIndicator();
    EXPECT_EQ(guard.Text().toStdString(), c.Text);
    // Exactly one of the three icons is visible for each state.
    for (auto icon : {TConnectionIcon::Online, TConnectionIcon::Offline, TConnectionIcon::Unknown})
      EXPECT_EQ(guard.IconLabel(icon)->isVisible(), icon == c.Icon);
  }
}

TEST_F(MainWindowTest, GuardWithStopPausesRunningItemsAndResumesThem) {
  Data.WriteFile("TamrelOptions.txt", "[LocalNet]\r\nStop=1\r\n");
  auto& form = Open(FakeSection("up", true) + FakeSection("idle"));
  // Going down pauses only running items; the stopped one stays stopped. Coming back up resumes
  // only the paused one.
  form.ConnectionStateChanged(TLocalNetChecker::NetStateDown);
  EXPECT_EQ(form.GuardIndicator().Text().toStdString(),
            "Internet connection error, all monitoring paused");
  EXPECT_EQ(Item("up")->State, TbaseMonitorItem::StatePaused);
  EXPECT_EQ(Item("idle")->State, TbaseMonitorItem::StateStopped);
  form.ConnectionStateChanged(TLocalNetChecker::NetStateUp);
  EXPECT_EQ(form.GuardIndicator().Text().toStdString(), "Internet connection OK");
  EXPECT_EQ(Item("up")->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(Item("idle")->State, TbaseMonitorItem::StateStopped);
}

TEST_F(MainWindowTest, CloseAndMinimiseHideToTheTrayOnlyWithTraySetAndATray) {
  struct Case {
    bool TraySet;
    bool TrayThere;
    bool Hides;
  };
  // The window hides only when both Tray=1 and a tray are present; either alone keeps the normal
  // minimise and close.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Tray=" << c.TraySet << " tray there=" << c.TrayThere);
    Form.reset();
    Data.WriteFile("TamrelOptions.txt",
                   std::string("[Layout]\r\nTray=") + (c.TraySet ? "1" : "0") + "\r\n");
    Open(FakeSection("a", true),
         [&](ui::TMainWindowSetup& setup) { setup.TrayAvailable = [&c] { return c.TrayThere; }; });
    QSignalSpy quit(Form.get(), &ui::TfrmMain::QuitRequested);

    Form->show();
    Form->setWindowState(Qt::WindowMinimized);
    // The state change is delivered through events, so the pump and a short wait let the window
    // react.
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(Form->isVisible(), !c.Hides) << "after minimising";

    Form->ShowWindowAgain();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
    Form->close();
    EXPECT_EQ(Form->isVisible(), false);
    // QuitRequested fires only when closing does not hide to the tray.
    EXPECT_EQ(quit.count(), c.Hides ? 0 : 1) << "after closing";
    // Hiding never stops monitoring.
    if (c.Hides) {
      EXPECT_EQ(Item("a")->State, TbaseMonitorItem::StateRunning);
    }

    // The tray icon's click brings a hidden window back and hides a shown one.
    Form->TrayIconClicked();
    EXPECT_TRUE(Form->isVisible());
    Form->TrayIconClicked();
    EXPECT_FALSE(Form->isVisible());
  }
}

TEST_F(MainWindowTest, ExitEndsTheProgramEvenWithTraySet) {
  Data.WriteFile("TamrelOptions.txt", "[Layout]\r\nTray=1\r\n");
  Open("", [](ui::TMainWindowSetup& setup) { setup.TrayAvailable = [] { return true; }; });
  QSignalSpy quit(Form.get(), &ui::TfrmMain::QuitRequested);
  Form->show();
  // Exit asks to quit even though Tray=1 and a tray are present.
  Form->Actions().Exit->trigger();
  EXPECT_EQ(quit.count(), 1);
}

TEST_F(MainWindowTest, FailuresReportedOnOtherThreadsGoToTheLogAndTheStatusBar) {
  auto& form = Open("");
  // The sink is called from plain threads, and its lines reach the window thread as queued work.
  // So the row count is polled while events are pumped.
  const auto sink = ui::MessageLogSink(&form.Messages(), Window);
  std::thread([&] { sink("Mail for web1 failed: Connection refused"); }).join();
  std::thread([&] { sink("Item \"web2\" stopped: out of memory"); }).join();
  ASSERT_TRUE(PumpUntil([&] { return form.Messages().rowCount() == 2; }));
  // The status label shows the latest line, not the first.
  EXPECT_EQ(form.MessageLabel().text().toStdString(), "Item \"web2\" stopped: out of memory");
  const std::string line = form.Messages().Line(0).toStdString();
  // Each log line is a date and time, two spaces, then the message.
  EXPECT_TRUE(std::regex_match(
      line,
      std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  Mail for web1 failed: Connection refused)")))
      << line;
  EXPECT_TRUE(Prompts.Boxes.empty());
}

TEST_F(MainWindowTest, UnknownKindsInTheItemsFileAreReportedInTheLog) {
  // The unknown section gets no row, and exactly one log line names it and its ServiceType.
  auto& form = Open(FakeSection("a") + "[odd]\r\nServiceType=42\r\n");
  EXPECT_THAT(RowNames(), ElementsAre("a"));
  ASSERT_EQ(form.Messages().rowCount(), 1);
  EXPECT_THAT(form.Messages().Line(0).toStdString(),
              testing::EndsWith("Skipping item \"odd\": unknown ServiceType 42"));
}

TEST_F(MainWindowTest, HistoryWarnsWithoutALogAndOpensOneThatExists) {
  Open(FakeSection("fresh") + FakeSection("old"));
  Data.WriteFile("logs/old.txt", "OK -- 2026-01-01 -- 1 -- x\r\n");
  Select({"fresh"});
  Form->Actions().Report->trigger();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "warning");
  EXPECT_EQ(Prompts.Boxes[0].Text, "Log file " + Data.Logs() + "/fresh.txt does not exist!");
  Select({"old"});
  Form->Actions().Report->trigger();
  // The second Report adds no box and opens the existing log as a document.
  EXPECT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_THAT(Prompts.Documents, ElementsAre(Data.Logs() + "/old.txt"));
}

TEST_F(MainWindowTest, HistoryOpensTheHistoryWindowOfTheSelectedItem) {
  std::vector<std::string> opened;
  Open(FakeSection("a") + FakeSection("b"), [&](ui::TMainWindowSetup& setup) {
    // When a history dialog is supplied, Report opens it instead of the log document.
    setup.Dialogs.History = [&](QWidget*, const std::shared_ptr<TbaseMonitorItem>& item) {
      opened.push_back(item->Name);
    };
  });
  Data.WriteFile("logs/b.txt", "OK -- 2026-01-01 -- 1 -- x\r\n");
  Select({"b"});
  Form->Actions().Report->trigger();
  EXPECT_THAT(opened, ElementsAre("b"));
  EXPECT_TRUE(Prompts.Documents.empty());
  EXPECT_TRUE(Prompts.Boxes.empty());
}

TEST_F(MainWindowTest, NewAndEditGoThroughTheEditorAndTheItemsFile) {
  std::string nextName;
  bool nextRunOnStartUp = false;
  Open(FakeSection("a", true) + FakeSection("b"), [&](ui::TMainWindowSetup& setup) {
    setup.Dialogs.EditItem = [&](QWidget*, const ui::TItemEditRequest& request) {
      // A null result stands for a cancelled editor; otherwise the item's kind comes from the
      // edited item, or from the requested kind for New.
      auto item = CreateMonitorItem(request.Item ? request.Item->ServiceType : request.Kind);
      if (nextName.empty()) return std::shared_ptr<TbaseMonitorItem>();  // cancelled
      item->Name = nextName;
      item->Host = "fake://" + nextName;
      item->Interval = 1;
      item->RunOnStartUp = nextRunOnStartUp;
      return item;
    };
  });
  Data.WriteFile("logs/a.txt", "OK -- 2026-01-01 -- 1 -- x\r\n");

  // A renamed running item whose RunOnStartUp is clear: stopped, log gone,
  // its section last.
  const auto old = Item("a");
  nextName = "renamed";
  Select({"a"});
  Form->Actions().Edit->trigger();
  EXPECT_THAT(RowNames(), ElementsAre("renamed", "b"));
  EXPECT_EQ(old->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(Item("renamed")->State, TbaseMonitorItem::StateStopped);
  EXPECT_FALSE(std::filesystem::exists(Data.Logs() + "/a.txt"));
  // On disk the renamed section moves to the end, while the row keeps its place in the list.
  EXPECT_THAT(SectionsOnDisk(Data.Items()), ElementsAre("b", "renamed"));

  // New of a kind: saved, listed, started when marked.
  nextName = "fresh";
  nextRunOnStartUp = true;
  Form->NewItem(testsupport::FakeMonitorItem::FakeServiceType);
  EXPECT_THAT(RowNames(), ElementsAre("renamed", "b", "fresh"));
  EXPECT_EQ(Item("fresh")->State, TbaseMonitorItem::StateRunning);
  // The lookup ignores case, so FRESH finds fresh.
  EXPECT_TRUE(Form->ItemNameExists("FRESH"));
  EXPECT_THAT(SectionsOnDisk(Data.Items()), ElementsAre("b", "renamed", "fresh"));

  // Cancel changes nothing.
  nextName.clear();
  Select({"fresh"});
  Form->Actions().Edit->trigger();
  EXPECT_EQ(Item("fresh")->State, TbaseMonitorItem::StateRunning);
  EXPECT_TRUE(Prompts.Boxes.empty());
}

TEST_F(MainWindowTest, ImportTakesTheImportedItemsAtOnce) {
  Open(FakeSection("kept", true) + FakeSection("dropped", true));
  const auto kept = Item("kept");
  const auto dropped = Item("dropped");
  const std::string backup = Data.Root() + "/in.bak";
  {
    std::ofstream out(backup, std::ios::binary);
    // The backup is a header line, the item sections, a separator, the options, a separator, an
    // empty last part and a final separator.
    out << "Ostravue\r\n"
        << FakeSection("kept", true) << FakeSection("added", true) << BackupSeparator
        << "\r\n[LocalNet]\r\nInterval=45\r\n"
        << BackupSeparator << "\r\n"
        << BackupSeparator << "\r\n";
  }
  Prompts.FileToOpen = QString::fromStdString(backup);
  Form->Actions().Import->trigger();

  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "information");
  EXPECT_EQ(Prompts.Boxes[0].Text, "Import complete.");
  EXPECT_THAT(Prompts.Filters, ElementsAre(QString("Backup File (*.bak)")));
  EXPECT_THAT(RowNames(), ElementsAre("kept", "added"));
  // The item missing from the backup is stopped and removed.
  EXPECT_EQ(dropped->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(Item("added")->State, TbaseMonitorItem::StateRunning);
  // An item the import leaves as it was runs on, the same object.
  EXPECT_EQ(Item("kept"), kept);
  EXPECT_EQ(kept->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(OptionsIni->ReadInteger("LocalNet", "Interval", 0), 45);
  // A later save writes the imported configuration, not the old one.
  Select({"kept"});
  // Delete saves the items file, which then holds only added, so the in-memory configuration was
  // replaced by the import.
  Form->Actions().Delete->trigger();
  EXPECT_THAT(SectionsOnDisk(Data.Items()), ElementsAre("added"));
}

TEST_F(MainWindowTest, ImportOfAnAllEmptyBackupAsksFirst) {
  Open(FakeSection("a"));
  const std::string backup = Data.Root() + "/empty.bak";
  {
    std::ofstream out(backup, std::ios::binary);
    // All three parts are empty, which triggers the question before anything is replaced.
    out << "Ostravue\r\n"
        << BackupSeparator << "\r\n"
        << BackupSeparator << "\r\n"
        << BackupSeparator << "\r\n";
  }
  Prompts.FileToOpen = QString::fromStdString(backup);
  Prompts.ConfirmAnswer = false;
  Form->Actions().Import->trigger();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "confirm");
  EXPECT_EQ(Prompts.Boxes[0].Text,
            "Backup " + backup + " holds no items, no options and no templates. Import it anyway?");
  EXPECT_THAT(RowNames(), ElementsAre("a"));
  EXPECT_TRUE(TMultiLineMemIniFile(Data.Items()).SectionExists("a"));

  Prompts.ConfirmAnswer = true;
  Form->Actions().Import->trigger();
  EXPECT_EQ(Prompts.Boxes.back().Text, "Import complete.");
  // Answering yes imports the empty backup and clears every row.
  EXPECT_TRUE(RowNames().empty());
}

TEST_F(MainWindowTest, ImportOfABadFileWarnsAndChangesNothing) {
  Open(FakeSection("a"));
  const std::string backup = Data.Root() + "/bad.bak";
  // The header differs only in case from a valid one, and it is still refused.
  std::ofstream(backup, std::ios::binary) << "ostravue\r\n";
  Prompts.FileToOpen = QString::fromStdString(backup);
  Form->Actions().Import->trigger();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "warning");
  EXPECT_EQ(Prompts.Boxes[0].Text, backup + " is not a valid Ostravue backup file!");
  EXPECT_THAT(RowNames(), ElementsAre("a"));
}

TEST_F(MainWindowTest, ExportWritesTheBackupOfTheDataFiles) {
  Open(FakeSection("a"));
  const std::string backup = Data.Root() + "/out.bak";
  Prompts.FileToSave = QString::fromStdString(backup);
  Form->Actions().Export->trigger();
  EXPECT_TRUE(Prompts.Boxes.empty());
  EXPECT_EQ(Prompts.Suffix, "bak");
  std::ifstream in(backup, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // With one item and nothing else, the export is the header, that section, and three separators
  // with empty parts between them.
  EXPECT_EQ(text, "Ostravue\r\n" + FakeSection("a") + std::string(BackupSeparator) + "\r\n" +
                      std::string(BackupSeparator) + "\r\n" + std::string(BackupSeparator) +
                      "\r\n");
}

TEST_F(MainWindowTest, ItemsAndGuardStatesReachTheMetricsEndpoint) {
  auto published = std::make_shared<TPublishedItems>();
  std::vector<int> states;
  Open(FakeSection("a") + FakeSection("b"), [&](ui::TMainWindowSetup& setup) {
    setup.Published = published;
    setup.GuardObserver = [&](std::uint8_t state) { states.push_back(state); };
  });
  const auto names = [&] {
    std::vector<std::string> list;
    // Current returns the list as published now, so names() reads it fresh after each change.
    for (const auto& item : *published->Current()) list.push_back(item->Name);
    return list;
  };
  EXPECT_THAT(names(), ElementsAre("a", "b"));
  Select({"a"});
  Form->Actions().Delete->trigger();
  EXPECT_THAT(names(), ElementsAre("b"));
  Form->ConnectionStateChanged(TLocalNetChecker::NetStateDown);
  // The guard observer receives each state the window is told of.
  EXPECT_THAT(states, ElementsAre(TLocalNetChecker::NetStateDown));
}

TEST_F(MainWindowTest, HelpOpensTheHelpPageAndTheBoxesTheirTitles) {
  auto& form = Open("");
  form.Actions().Help->trigger();
  ASSERT_EQ(Prompts.Documents.size(), 1u);
  // With no translator installed, the Chinese help page opens, and it must exist on disk.
  EXPECT_THAT(Prompts.Documents[0], testing::EndsWith("/help/index.html"));
  EXPECT_TRUE(std::filesystem::is_regular_file(Prompts.Documents[0]));
  form.Actions().About->trigger();
  form.Actions().Contact->trigger();
  ASSERT_EQ(Prompts.Boxes.size(), 2u);
  // Without a translator the boxes carry their source titles.
  EXPECT_EQ(Prompts.Boxes[0].Text, "关于 Ostravue");
  EXPECT_EQ(Prompts.Boxes[1].Text, "联系我们");
}

TEST_F(MainWindowTest, EveryToolBarButtonAndStatusIconHasItsPicture) {
  auto& form = Open("");
  auto* toolBar = form.findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(toolBar, nullptr);
  int buttons = 0;
  for (QToolButton* button : toolBar->findChildren<QToolButton*>()) {
    // A button with neither an action nor a menu is the tool bar's extension button and is not
    // counted.
    if (button->defaultAction() == nullptr && button->menu() == nullptr) continue;  // extension
    const QIcon icon = button->defaultAction() ? button->defaultAction()->icon() : button->icon();
    EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << button->text().toStdString();
    ++buttons;
  }
  EXPECT_EQ(buttons, 8);  // tbNew ... tbHelp
  for (auto icon : {TConnectionIcon::Online, TConnectionIcon::Offline, TConnectionIcon::Unknown})
    EXPECT_FALSE(form.GuardIndicator().IconLabel(icon)->pixmap().isNull());
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(form.windowTitle(), "Ostravue");
}

TEST_F(MainWindowTest, ExitWhileMonitorThreadsWaitInTheHandOverDoesNotHang) {
  std::string items;
  for (int i = 0; i < 20; ++i) items += FakeSection("item" + std::to_string(i), true);
  Open(items);
  Form->show();
  // The single shot runs inside exec, so the window thread stays busy while all twenty items
  // finish a check and queue their hand-overs.
  QTimer::singleShot(0, [&] {
    // The GUI thread is busy while every item finishes a check and queues
    // its hand-over; then the program ends.
    for (int i = 0; i < 20; ++i) {
      auto* fake =
          dynamic_cast<testsupport::FakeMonitorItem*>(Item("item" + std::to_string(i)).get());
      ASSERT_NE(fake, nullptr);
      EXPECT_TRUE(fake->WaitForChecks(1, 10s));
    }
    // The pause gives the threads time to block in the hand-over before quit is requested.
    std::this_thread::sleep_for(200ms);
    QCoreApplication::quit();
  });
  QCoreApplication::exec();  // aboutToQuit releases the waiting threads
  EXPECT_TRUE(Window->IsQuitting());
  // The threads must all end within two seconds after StopAll, which shows none stayed blocked in
  // the hand-over.
  Form->MonitorItems().StopAll();
  EXPECT_TRUE(WaitForMonitorThreads(2s)) << LiveMonitorThreads() << " monitor threads still alive";
}

}  // namespace
