// The history window: its one-row item list, the first view against a
// refresh, an empty range in the panel and in the report, clearing the log,
// skipped lines, and cancelling a long read or collection.
// ctest-label: ui-tsan
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ListTestItems.h"
#include "MainWindowFixture.h"
#include "history/ItemCellText.h"
#include "history/widgets/DetailInfoListVST.h"
#include "history/widgets/HistoryWorkStrip.h"
#include "history/widgets/StatisticListVST.h"
#include "history/widgets/UnitHistory.h"
#include "history/widgets/UnitPanelStatusV2.h"
#include "support/TempDataFolder.h"
#include "ui/BackgroundTask.h"

namespace {

TDateTime At(const char* text) { return *TryStrToDateTime(text); }

std::string Line(const char* status, TDateTime at, int ms, const std::string& text) {
  return std::string(status) + " -- " + DateTimeToStr(at) + " -- " + std::to_string(ms) + " -- " +
         text + "\r\n";
}

// `count` checks a minute apart from `first`; every tenth failed. (Half a
// second more, as the log's text drops the milliseconds.)
std::string Log(TDateTime first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += Line(i % 10 == 9 ? "Error" : "OK", first + (i * 60 + 0.5) / 86400, 100 + i % 50,
                 i % 10 == 9 ? "Connection refused" : "HTTP/1.1 200 OK");
  }
  return text;
}

class HistoryWindowTest : public ::testing::Test {
 protected:
  HistoryWindowTest() {
    Item = listtest::MakeItem({"web1", 0, "http://admin:secret@web1.example/", 60, 1});
    Data.WriteFile("report.html",
                   "[MonitoringTimes]|[FailedTimes]|[MinTaken]|[MonitoringStart]|[ItemName]");
  }

  void TearDown() override {
    Form.reset();
    // Cancelled work ends by itself, at once.
    EXPECT_TRUE(ui::WaitForBackgroundTasks(std::chrono::seconds(30)));
  }

  // Writes the log and opens the window on it, waiting for the first view.
  TfrmHistory& Open(const std::string& log) {
    Data.WriteFile("logs/web1.txt", log);
    Form = std::make_unique<TfrmHistory>(Item, Services());
    Form->resize(900, 600);
    Form->show();
    Form->LoadLog();
    EXPECT_TRUE(WaitIdle());
    return *Form;
  }

  THistoryServices Services() {
    THistoryServices services;
    services.Prompts = &Prompts;
    services.Options = OptionsIni.get();
    services.ReportTemplatePath = [path = Data.Data() + "/report.html"] { return path; };
    return services;
  }

  bool WaitIdle() {
    return QTest::qWaitFor([&] { return !Form->Busy(); }, 60000);
  }

  // The panel's statistics value of `row` (0 start, 6 checks, 7 failures).
  std::string Statistic(int row) const {
    return Form->StatusPanel()->StatisticList()->Model()->Value(row).toStdString();
  }

  std::size_t ResultsShown() const {
    return static_cast<std::size_t>(Form->StatusPanel()->DetailList()->Model()->rowCount());
  }

  bool CommandsEnabled() const {
    return Form->RefreshButton()->isEnabled() && Form->ReportButton()->isEnabled() &&
           Form->ClearLogButton()->isEnabled() &&
           Form->findChild<QDateEdit*>("DTPStartDate")->isEnabled();
  }

  TempDataFolder Data;
  uitest::RecordingPrompts Prompts;
  std::shared_ptr<TbaseMonitorItem> Item;
  std::unique_ptr<TfrmHistory> Form;
};

TEST_F(HistoryWindowTest, AOneLineLogOpensWithThePickersAtItsTimeAndOneResult) {
  const TDateTime at = At("2026-03-04 05:06:07");
  auto& form = Open(Line("OK", at, 42, "HTTP/1.1 200 OK"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("报告 & 历史"));
  EXPECT_EQ(form.RangeStart(), at);
  EXPECT_EQ(form.RangeEnd(), at);
  ASSERT_NE(form.StatusPanel(), nullptr);
  EXPECT_FALSE(form.NoDataLabel()->isVisible());
  EXPECT_EQ(ResultsShown(), 1u);
  EXPECT_EQ(Statistic(0), "2026-03-04 05:06:07");
  EXPECT_EQ(Statistic(6), "1");
  EXPECT_EQ(form.StatusPanel()->Header()->text(), "  Monitor Item Name: web1");

  // One row, as the main window's list shows the item, password masked.
  const QAbstractItemModel* row = form.ItemList()->model();
  ASSERT_EQ(row->rowCount(), 1);
  const TItemRowValues values = ItemRowValues(*Item, 0);
  for (int column = ColName; column <= ColInterval; ++column) {
    EXPECT_EQ(row->index(0, column).data().toString().toStdString(), ItemCellText(values, column));
  }
  EXPECT_EQ(row->index(0, ColTarget).data().toString().indexOf("secret"), -1);
  EXPECT_TRUE(form.ItemList()->isColumnHidden(ColCreateTime));
}

// The first view runs to now; a refresh with the pickers untouched runs to
// the last record. Both show the same records unless one lies ahead of now.
struct ViewCase {
  const char* Name;
  TDateTime LastRecordFromNow;  // days
  std::size_t FirstView;
  std::size_t AfterRefresh;
};

class HistoryFirstView : public HistoryWindowTest,
                         public ::testing::WithParamInterface<ViewCase> {};

TEST_P(HistoryFirstView, RunsToNowWhileARefreshRunsToTheLastRecord) {
  const ViewCase& c = GetParam();
  const TDateTime last = DateOf(Now()) - 1 + c.LastRecordFromNow;  // seconds only
  std::string log = Log(DateOf(Now()) - 2, 10);
  log += Line("OK", last, 7, "the last record");
  auto& form = Open(log);
  EXPECT_EQ(ResultsShown(), c.FirstView);
  EXPECT_EQ(form.RangeEnd(), last);
  form.btnRefreshClick();
  EXPECT_FALSE(CommandsEnabled());  // while the range is collected
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(CommandsEnabled());
  EXPECT_EQ(ResultsShown(), c.AfterRefresh);
  EXPECT_EQ(Statistic(6), std::to_string(c.AfterRefresh));
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryFirstView,
                         ::testing::Values(ViewCase{"AllInThePast", 0.5, 11, 11},
                                           ViewCase{"LastAheadOfNow", 3, 10, 11}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HistoryWindowTest, AnEmptyRangeShowsEmptyValuesAndReportsZeroCounts) {
  auto& form = Open(Log(At("2026-05-01 10:00:00"), 30));
  form.SetRange(At("2026-06-01"), At("2026-06-02"));
  form.btnRefreshClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(ResultsShown(), 0u);
  for (int row = 0; row < 9; ++row) EXPECT_EQ(Statistic(row), "") << row;

  const std::string out = Data.Data() + "/range.htm";
  Prompts.FileToSave = QString::fromStdString(out);
  Prompts.ConfirmAnswer = true;
  form.btnHtmlReportClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Data.ReadFile("range.htm"), "0|0|999999 (ms)|1899-12-30|web1\r\n");
  ASSERT_EQ(Prompts.Filters.size(), 1u);
  EXPECT_EQ(Prompts.Filters[0], QStringLiteral("HTML files (*.htm *.html)"));
  // Then offered to the browser.
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "confirm");
  EXPECT_THAT(Prompts.Documents, testing::ElementsAre(out));
}

TEST_F(HistoryWindowTest, AReportOfTheRangeIsWrittenOnlyWhereTheOperatorSays) {
  auto& form = Open(Log(At("2026-05-01 10:00:00"), 30));
  form.SetRange(At("2026-05-01 10:00:00"), At("2026-05-01 10:09:00"));
  form.btnHtmlReportClick();  // save dialog cancelled
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(Prompts.Boxes.empty());

  Prompts.FileToSave = QString::fromStdString(Data.Data() + "/ten.htm");
  Prompts.ConfirmAnswer = false;  // not opened
  form.btnHtmlReportClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Data.ReadFile("ten.htm"), "10|1|100 (ms)|2026-05-01 10:00:00|web1\r\n");
  EXPECT_TRUE(Prompts.Documents.empty());
}

TEST_F(HistoryWindowTest, AMissingReportTemplateIsSaidAndNothingIsAsked) {
  auto& form = Open(Log(At("2026-05-01 10:00:00"), 3));
  ::unlink((Data.Data() + "/report.html").c_str());
  form.btnHtmlReportClick();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "warning");
  EXPECT_THAT(Prompts.Boxes[0].Text, testing::HasSubstr("report.html"));
  EXPECT_TRUE(Prompts.Filters.empty());
  EXPECT_TRUE(CommandsEnabled());
}

TEST_F(HistoryWindowTest, ClearLogAnsweredNoLeavesTheLogAndTheView) {
  const std::string log = Log(At("2026-05-01 10:00:00"), 5);
  auto& form = Open(log);
  Prompts.ConfirmAnswer = false;
  form.btnClearLogClick();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Text, "Delete all logs of web1, are you sure?");
  EXPECT_EQ(Data.ReadFile("logs/web1.txt"), log);
  EXPECT_EQ(form.RecordCount(), 5u);
  EXPECT_EQ(ResultsShown(), 5u);
}

TEST_F(HistoryWindowTest, ClearLogAnsweredYesEmptiesTheFileInPlace) {
  auto& form = Open(Log(At("2026-05-01 10:00:00"), 5));
  // As the running item holds its log: appending.
  const std::string path = Data.Logs() + "/web1.txt";
  const int appender = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appender, 0);
  Prompts.ConfirmAnswer = true;
  form.btnClearLogClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Data.ReadFile("logs/web1.txt"), "");
  EXPECT_EQ(form.RecordCount(), 0u);
  ASSERT_NE(form.StatusPanel(), nullptr);
  EXPECT_EQ(ResultsShown(), 0u);
  EXPECT_EQ(Statistic(6), "");

  // A check recorded after the confirmation lands in the same file.
  const std::string next = Line("OK", At("2026-05-02 00:00:01"), 3, "after");
  ASSERT_EQ(::write(appender, next.data(), next.size()), static_cast<ssize_t>(next.size()));
  ::close(appender);
  EXPECT_EQ(Data.ReadFile("logs/web1.txt"), next);
}

TEST_F(HistoryWindowTest, ALogThatCannotBeEmptiedIsSaidAndKeepsItsRecords) {
  auto& form = Open(Log(At("2026-05-01 10:00:00"), 5));
  const std::string path = Data.Logs() + "/web1.txt";
  ::unlink(path.c_str());
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // a folder in the log's place
  Prompts.ConfirmAnswer = true;
  form.btnClearLogClick();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(Prompts.Boxes.size(), 2u);
  EXPECT_EQ(Prompts.Boxes[1].Kind, "warning");
  EXPECT_THAT(Prompts.Boxes[1].Text, testing::StartsWith("Cannot empty log file \"" + path + "\""));
  EXPECT_EQ(form.RecordCount(), 5u);
  ::rmdir(path.c_str());
}

TEST_F(HistoryWindowTest, DamagedLinesAreSkippedAndCounted) {
  const TDateTime at = At("2026-05-01 10:00:00");
  auto& form =
      Open(Line("OK", at, 1, "a") + "garbage without fields\r\n" +
           "OK -- 01.05.2026 10:01 -- 2 -- other date form\r\n" + Line("Error", at + 0.01, 3, "b"));
  EXPECT_EQ(form.RecordCount(), 2u);
  EXPECT_EQ(form.SkippedLines(), 2u);
  EXPECT_EQ(ResultsShown(), 2u);
  EXPECT_TRUE(form.NoteLabel()->isVisible());
  EXPECT_THAT(form.NoteLabel()->text().toStdString(), testing::HasSubstr("2 log line(s)"));
}

TEST_F(HistoryWindowTest, ALogWithoutARecordShowsNoHistoryData) {
  auto& form = Open("damaged\r\n");
  EXPECT_EQ(form.StatusPanel(), nullptr);
  EXPECT_TRUE(form.NoDataLabel()->isVisible());
  EXPECT_EQ(form.NoDataLabel()->text(), QStringLiteral("没有历史数据"));
  EXPECT_EQ(form.SkippedLines(), 1u);
}

// A log long enough that reading and collecting take a while.
class HistoryCancelTest : public HistoryWindowTest {
 protected:
  static constexpr int Lines = 200000;
};

TEST_F(HistoryCancelTest, CancellingACollectionKeepsTheRangeBeforeAndTheWindowUsable) {
  auto& form = Open(Log(At("2026-01-01 00:00:00"), Lines));
  ASSERT_EQ(ResultsShown(), static_cast<std::size_t>(Lines));
  const TStatusPanelV2* before = form.StatusPanel();

  form.SetRange(At("2026-01-02"), At("2026-01-03"));
  form.btnRefreshClick();
  ASSERT_TRUE(form.Busy());
  EXPECT_TRUE(form.Work().isVisible());
  EXPECT_FALSE(CommandsEnabled());
  QTest::mouseClick(form.Work().CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(form.Busy());
  EXPECT_FALSE(form.Work().isVisible());
  EXPECT_TRUE(CommandsEnabled());
  EXPECT_EQ(form.StatusPanel(), before);
  EXPECT_EQ(ResultsShown(), static_cast<std::size_t>(Lines));
  EXPECT_THAT(form.NoteLabel()->text().toStdString(), testing::HasSubstr("Cancelled"));
  // The stopped work's outcome never arrives.
  ASSERT_TRUE(ui::WaitForBackgroundTasks(std::chrono::seconds(30)));
  QCoreApplication::processEvents();
  EXPECT_EQ(form.StatusPanel(), before);

  form.btnRefreshClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(ResultsShown(), 1441u);  // both ends included
  EXPECT_FALSE(form.NoteLabel()->isVisible());
}

TEST_F(HistoryCancelTest, CancellingTheReadLeavesNoDataAndRefreshReadsAgain) {
  Data.WriteFile("logs/web1.txt", Log(At("2026-01-01 00:00:00"), Lines));
  Form = std::make_unique<TfrmHistory>(Item, Services());
  Form->show();
  Form->LoadLog();
  ASSERT_TRUE(Form->Busy());
  Form->Work().Cancel();
  EXPECT_TRUE(CommandsEnabled());
  EXPECT_EQ(Form->RecordCount(), 0u);
  EXPECT_TRUE(Form->NoDataLabel()->isVisible());
  EXPECT_THAT(Form->NoteLabel()->text().toStdString(), testing::HasSubstr("Cancelled"));

  Form->btnRefreshClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Form->RecordCount(), static_cast<std::size_t>(Lines));
  EXPECT_EQ(ResultsShown(), static_cast<std::size_t>(Lines));
}

TEST_F(HistoryCancelTest, ClosingTheWindowDuringWorkStopsIt) {
  Data.WriteFile("logs/web1.txt", Log(At("2026-01-01 00:00:00"), Lines));
  Form = std::make_unique<TfrmHistory>(Item, Services());
  Form->show();
  Form->LoadLog();
  QTest::mouseClick(Form->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_FALSE(Form->Busy());
  Form.reset();
  EXPECT_TRUE(ui::WaitForBackgroundTasks(std::chrono::seconds(30)));
}

}  // namespace
