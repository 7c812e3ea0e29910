// The status panel: statistics list, result lists (order, colours, copy),
// the chart's scroll bar, bar colours and the 0 ms floor, and a panel of a
// million results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "history/RangeStatistics.h"
#include "history/widgets/DetailInfoListVST.h"
#include "history/widgets/StatisticListVST.h"
#include "history/widgets/StatusChart.h"
#include "history/widgets/UnitPanelStatusV2.h"
#include "platform/DateTime.h"

namespace {

TDateTime At(const char* text) { return *TryStrToDateTime(text); }

// Collects each row's Description in the model's current row order, so after a header click the
// vector shows the sorted order and not record order.
std::vector<std::string> Descriptions(const TDetailInfoListVST& list) {
  std::vector<std::string> out;
  for (int row = 0; row < list.Model()->rowCount(); ++row)
    out.push_back(list.Model()->RecordAt(row).Description);
  return out;
}

// Selected row numbers, sorted so that a comparison does not depend on the order in which rows
// were selected; selecting row 3 and then row 1 still gives {1, 3}.
std::vector<int> SelectedRows(const TBaseListVST& list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list.selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Clicks the middle of a header section. The x position is the section's left edge in viewport
// coordinates plus half its width, and the y position is half the header's height. The section
// must be visible, which is why callers first make the list's page current.
void ClickHeader(TBaseListVST& list, int column) {
  QHeaderView* header = list.header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A shown panel of a realistic size on the offscreen screen.
class PanelTest : public ::testing::Test {
 protected:
  // Sizing and showing the panel before each test gives the widgets real geometry; bar rectangles,
  // header positions and the chart's scroll bar all depend on it.
  PanelTest() {
    Panel.resize(1000, 500);
    Panel.show();
  }
  TStatusPanelV2 Panel;
};

TEST_F(PanelTest, ANewPanelShowsNineTitlesWithEmptyValuesAndTheChartFirst) {
  TStatisticListModel* stats = Panel.StatisticList()->Model();
  // All nine statistic rows exist from construction, before any data is shown; rows 0 and 8 are
  // the first and last titles.
  ASSERT_EQ(stats->rowCount(), 9);
  EXPECT_EQ(stats->Title(0), "Monitoring Start:");
  EXPECT_EQ(stats->Title(8), "Failure Rate:");
  for (int row = 0; row < 9; ++row) EXPECT_EQ(stats->Value(row), "") << row;
  ASSERT_EQ(Panel.ResultPages()->count(), 3);
  EXPECT_EQ(Panel.ResultPages()->tabText(0), "Chart");
  EXPECT_EQ(Panel.ResultPages()->tabText(1), "Details");
  EXPECT_EQ(Panel.ResultPages()->tabText(2), "Failure Details");
  EXPECT_EQ(Panel.ResultPages()->currentWidget(), Panel.Chart());
  // The header text has two leading spaces before its label.
  Panel.SetItemName("web1");
  EXPECT_EQ(Panel.Header()->text(), "  Monitor Item Name: web1");
}

TEST_F(PanelTest, ShowsAnItemsSnapshot) {
  THistoryScratchItem item;
  // Three results from 10:00:00 on the 13th to 12:03:04 on the 14th, with one failure. Row 1 is
  // the span, 1 day 2 h 3 min 4 s, shown as "1Day(s) 02: 03: 04". Row 6 is the count, 3. Row 8 is
  // 1 failure of 3, which is 33.3333% with four decimals.
  item.SetStartTime(At("2026-12-13 10:00:00"));
  item.AddHistoryResult({At("2026-12-13 10:00:00"), 0, 120, "200 OK"});
  item.AddHistoryResult({At("2026-12-13 10:01:00"), 1, 80, "refused"});
  item.AddHistoryResult({At("2026-12-14 12:03:04"), 0, 100, "200 OK"});
  Panel.ShowSnapshot(item.Snapshot());

  TStatisticListModel* stats = Panel.StatisticList()->Model();
  EXPECT_EQ(stats->Value(0), "2026-12-13 10:00:00");
  EXPECT_EQ(stats->Value(1), "1Day(s) 02: 03: 04");
  EXPECT_EQ(stats->Value(6), "3");
  EXPECT_EQ(stats->Value(8), "33.3333%");
  EXPECT_EQ(Panel.DetailList()->Model()->rowCount(), 3);
  EXPECT_EQ(Descriptions(*Panel.FailureList()), std::vector<std::string>{"refused"});
  EXPECT_EQ(Panel.Chart()->BarCount(), 3u);

  // Clear resets the statistic values, both result lists and the chart at once.
  Panel.Clear();
  EXPECT_EQ(stats->Value(0), "");
  EXPECT_EQ(Panel.DetailList()->Model()->rowCount(), 0);
  EXPECT_EQ(Panel.FailureList()->Model()->rowCount(), 0);
  EXPECT_EQ(Panel.Chart()->BarCount(), 0u);
}

TEST_F(PanelTest, StatisticsCopyTitleAndValueOfTheSelectedRows) {
  TStatisticInfo s;
  s.StartTime = At("2026-12-13 10:00:00");
  s.CheckCount = 8;
  s.FailureCount = 1;
  s.FailRate = 12.5;
  Panel.ShowStatistics(s);
  TStatisticListVST* list = Panel.StatisticList();
  // Row 8 is selected before row 0, yet the clipboard lists row 0 first, so the copy follows list
  // order. Each line is "title value" ended by CRLF, and the rate 12.5 gets four decimals.
  list->selectionModel()->select(list->Model()->index(8, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->Model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->CopyAction()->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Monitoring Start: 2026-12-13 10:00:00\r\nFailure Rate: 12.5000%\r\n");

  // Nothing selected: Ctrl+C still replaces the clipboard, with nothing.
  list->clearSelection();
  // Seeding the clipboard lets the test see that Ctrl+C with nothing selected overwrote it rather
  // than leaving it alone.
  QApplication::clipboard()->setText("old");
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

// b and d have status 1 and count as failures. a and d share a time taken of 50, so a sort by time
// taken can show that ties keep record order. d's description holds a CRLF, which tests
// single-line display and multi-line copy.
class ResultListTest : public PanelTest {
 protected:
  // Check times out of record order, so a sort by time is seen.
  std::vector<TstatusInfo> Records = {
      {At("2026-12-13 10:00:03"), 0, 50, "a"},
      {At("2026-12-13 10:00:01"), 1, 200, "b"},
      {At("2026-12-13 10:00:02"), 0, 10, "c"},
      {At("2026-12-13 10:00:04"), 1, 50, "d\r\nmore"},
  };
};

TEST_F(ResultListTest, AllResultsAndFailuresInRecordOrderLastRowSelected) {
  // Details gets every record and Failures only the status-1 records, both in record order. The
  // last row of each list is selected: row 3 (d) in Details and row 1 (d) in Failures.
  Panel.ShowResults(Records);
  EXPECT_EQ(Descriptions(*Panel.DetailList()),
            (std::vector<std::string>{"a", "b", "c", "d\r\nmore"}));
  EXPECT_EQ(Descriptions(*Panel.FailureList()), (std::vector<std::string>{"b", "d\r\nmore"}));
  EXPECT_EQ(SelectedRows(*Panel.DetailList()), std::vector<int>{3});
  EXPECT_EQ(Panel.DetailList()->currentIndex().row(), 3);
  EXPECT_EQ(SelectedRows(*Panel.FailureList()), std::vector<int>{1});

  // Without failures the failures list is empty while Details shows all.
  for (TstatusInfo& r : Records) r.Status = 0;
  // A second call replaces the rows instead of adding to them, so Details has 4 rows again.
  Panel.ShowResults(Records);
  EXPECT_EQ(Panel.DetailList()->Model()->rowCount(), 4);
  EXPECT_EQ(Panel.FailureList()->Model()->rowCount(), 0);
}

TEST_F(ResultListTest, CellTextsAndColours) {
  Panel.ShowResults(Records);
  const TResultListModel& m = *Panel.DetailList()->Model();
  // Reads one cell through the model's data(); the role defaults to the display text.
  auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role);
  };
  EXPECT_EQ(cell(0, TResultListModel::ColumnTime).toString(), "2026-12-13 10:00:03");
  EXPECT_EQ(cell(0, TResultListModel::ColumnStatus).toString(), "OK");
  EXPECT_EQ(cell(1, TResultListModel::ColumnStatus).toString(), "Error");
  EXPECT_EQ(cell(1, TResultListModel::ColumnTimeTaken).toString(), "200");
  // One line per row; the tool tip keeps the line break.
  EXPECT_EQ(cell(3, TResultListModel::ColumnDescription).toString(), "d  more");
  EXPECT_EQ(cell(3, TResultListModel::ColumnDescription, Qt::ToolTipRole).toString(), "d\r\nmore");

  // Status is green (0,128,0) for success and red for failure, and it is bold. Other columns
  // return an invalid variant for these roles, so the view's default colour and font apply.
  EXPECT_EQ(cell(0, TResultListModel::ColumnStatus, Qt::ForegroundRole).value<QColor>(),
            QColor(0, 128, 0));
  EXPECT_EQ(cell(1, TResultListModel::ColumnStatus, Qt::ForegroundRole).value<QColor>(),
            QColor(255, 0, 0));
  EXPECT_TRUE(cell(0, TResultListModel::ColumnStatus, Qt::FontRole).value<QFont>().bold());
  // Only the status is drawn in colour and bold.
  EXPECT_FALSE(cell(1, TResultListModel::ColumnTime, Qt::ForegroundRole).isValid());
  EXPECT_FALSE(cell(1, TResultListModel::ColumnTime, Qt::FontRole).isValid());
}

TEST_F(ResultListTest, CopyIsTheSelectedRowsInListOrder) {
  Panel.ShowResults(Records);
  TDetailInfoListVST* list = Panel.DetailList();
  // Makes the Details page current so the list is visible and can take header clicks and key
  // presses.
  Panel.ResultPages()->setCurrentWidget(list);
  // Ascending by time: b at 10:00:01, c at :02, a at :03, d at :04.
  ClickHeader(*list, TResultListModel::ColumnTime);  // ascending: b c a d
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 4);
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  // Each copied line is "time status taken description" plus CRLF. d's embedded CRLF is copied as
  // it is, unlike in the one-line display text.
  EXPECT_EQ(QApplication::clipboard()->text(),
            "2026-12-13 10:00:01 Error 200 b\r\n"
            "2026-12-13 10:00:02 OK 10 c\r\n"
            "2026-12-13 10:00:03 OK 50 a\r\n"
            "2026-12-13 10:00:04 Error 50 d\r\nmore\r\n");

  // Two rows picked apart, through the context menu's command.
  list->clearSelection();
  // In the sorted view, row 3 is d and row 1 is c. They are selected d first, but the copy gives c
  // before d, following view rows.
  list->selectionModel()->select(list->Model()->index(3, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->Model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The copy command is one of the widget's actions, the same object that Ctrl+C and the menu use.
  ASSERT_TRUE(list->actions().contains(list->CopyAction()));
  list->CopyAction()->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "2026-12-13 10:00:02 OK 10 c\r\n"
            "2026-12-13 10:00:04 Error 50 d\r\nmore\r\n");
}

// One sequence of header clicks and its expected result: the row order by first letter, the column
// shown as sorted, and the direction.
struct SortCase {
  const char* Name;
  std::vector<int> Clicks;
  std::vector<std::string> Order;  // first letters of the descriptions
  int Indicator;                   // the sort column shown, -1 for none
  Qt::SortOrder Direction;
};

class ResultSortTest : public ResultListTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ResultSortTest, HeaderClicks) {
  const SortCase& c = GetParam();
  Panel.ShowResults(Records);
  TDetailInfoListVST* list = Panel.DetailList();
  Panel.ResultPages()->setCurrentWidget(list);
  // Each click goes through the real header, so the list's own sort state and the header's
  // indicator must agree afterwards.
  for (int column : c.Clicks) ClickHeader(*list, column);
  std::vector<std::string> order;
  // Only the first letter is compared, because d's description continues after a CRLF.
  for (const std::string& d : Descriptions(*list)) order.push_back(d.substr(0, 1));
  EXPECT_EQ(order, c.Order);
  EXPECT_EQ(list->SortColumn(), c.Indicator);
  EXPECT_EQ(list->header()->sortIndicatorSection(), c.Indicator);
  EXPECT_EQ(list->SortDirection(), c.Direction);
  EXPECT_EQ(list->header()->sortIndicatorOrder(), c.Direction);

  // A refresh keeps the order and selects the last row shown.
  Panel.ShowResults(Records);
  order.clear();
  for (const std::string& d : Descriptions(*list)) order.push_back(d.substr(0, 1));
  EXPECT_EQ(order, c.Order);
  EXPECT_EQ(SelectedRows(*list), std::vector<int>{3});
}

// Short aliases keep the case table readable.
constexpr int Time = TResultListModel::ColumnTime;
constexpr int Status = TResultListModel::ColumnStatus;
constexpr int Taken = TResultListModel::ColumnTimeTaken;
constexpr int Description = TResultListModel::ColumnDescription;
constexpr Qt::SortOrder Up = Qt::AscendingOrder;
constexpr Qt::SortOrder Down = Qt::DescendingOrder;

// Each click turns the direction, whatever the column. Time once gives Up; Time and Time again
// gives Down, d a c b. Taken once, with times a 50, b 200, c 10 and d 50, gives ascending c a d b.
// Time and then Taken flips to Down: b 200, a 50, d 50, c 10. A Description click flips the
// direction but never becomes the sort column, so the row order stays. Test names come from Name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultSortTest,
    ::testing::Values(
        SortCase{"Unsorted", {}, {"a", "b", "c", "d"}, -1, Down},
        // The first click turns the initial descending direction around.
        SortCase{"TimeOnce", {Time}, {"b", "c", "a", "d"}, Time, Up},
        SortCase{"TimeTwice", {Time, Time}, {"d", "a", "c", "b"}, Time, Down},
        // Equal times taken keep record order (a before d).
        SortCase{"TimeTaken", {Taken}, {"c", "a", "d", "b"}, Taken, Up},
        SortCase{"TimeThenTimeTaken", {Time, Taken}, {"b", "a", "d", "c"}, Taken, Down},
        SortCase{"StatusSuccessFirst", {Status}, {"a", "c", "b", "d"}, Status, Up},
        // "Description" only turns the direction of the column sorted by.
        SortCase{"TimeThenDescription", {Time, Description}, {"d", "a", "c", "b"}, Time, Down},
        SortCase{"DescriptionOnce", {Description}, {"a", "b", "c", "d"}, -1, Up},
        SortCase{"DescriptionTwice", {Description, Description}, {"a", "b", "c", "d"}, -1, Down}),
    [](const auto& info) { return std::string(info.param.Name); });

// c is made current and a is also selected. Sorting by time gives b c a d, which puts c at row 1
// and a at row 2, so the selection follows the records and not the row numbers.
TEST_F(ResultListTest, SortingKeepsTheSelectedRecordsSelected) {
  Panel.ShowResults(Records);
  TDetailInfoListVST* list = Panel.DetailList();
  Panel.ResultPages()->setCurrentWidget(list);
  list->selectionModel()->setCurrentIndex(
      list->Model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->Model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ClickHeader(*list, Time);  // b c a d
  EXPECT_EQ(SelectedRows(*list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list->Model()->RecordAt(list->currentIndex().row()).Description, "c");
}

// ---- Chart ------------------------------------------------------------------

std::vector<TstatusInfo> Results(std::size_t n) {
  // n successful records with a time taken of 10+i ms, each time stamp i/86400 past the first.
  std::vector<TstatusInfo> records(n);
  for (std::size_t i = 0; i < n; ++i)
    records[i] = {At("2026-12-13 10:00:00") + static_cast<double>(i) / 86400, 0,
                  static_cast<std::uint32_t>(10 + i), "ok"};
  return records;
}

// The number of results, whether the chart's scroll bar shows, its expected maximum, and the axis
// minimum, which is the index of the first bar in view.
struct ScrollCase {
  std::size_t Results;
  bool Visible;
  int Maximum;
  double AxisMinimum;
};

class ChartScrollTest : public PanelTest, public ::testing::WithParamInterface<ScrollCase> {};

// With 9 bars there is no scroll bar and the axis minimum is 0. With 10 bars the maximum is 1, and
// with 11 bars it is 2, so the maximum is n-9. The bar starts at its maximum so the newest bar is
// in view.
TEST_P(ChartScrollTest, ScrollBarFromTenBarsOnAtItsEnd) {
  const ScrollCase& c = GetParam();
  Panel.ShowResults(Results(c.Results));
  TStatusChart* chart = Panel.Chart();
  QScrollBar* bar = chart->ScrollBar();
  EXPECT_EQ(bar->isVisible(), c.Visible);
  EXPECT_EQ(chart->AxisMinimum(), c.AxisMinimum);
  if (c.Visible) {
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), c.Maximum);
    EXPECT_EQ(bar->value(), c.Maximum);
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), 1);
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
  }
  // The newest bar is in the last slot but one of the view, whatever the count.
  const QRectF plot0 = chart->PlotRect();
  // Ten slots each width/10 wide; slot 8 is centred at left + 8.5·w/10, which is right - 0.15·w.
  // With 10 results the axis minimum is 1, so bar 9 sits in slot 8 and the last slot stays empty.
  EXPECT_NEAR(chart->BarRect(c.Results - 1).center().x(), plot0.right() - plot0.width() * 0.15,
              0.01);

  if (!c.Visible) return;
  // Setting the value updates AxisMinimum at once, with no event loop in between.
  bar->setValue(0);
  EXPECT_EQ(chart->AxisMinimum(), 0);
  // Bars 0 to 9 fill the plot, evenly spaced; bar 10 lies past its right end.
  const QRectF plot = chart->PlotRect();
  // Bar i is centred at left + spacing·(i+0.5); with a width of 800 that puts bar 0 at left+40 and
  // bar 9 at left+760.
  const double spacing = plot.width() / 10;
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(chart->BarRect(i).center().x(), plot.left() + spacing * (i + 0.5), 0.01) << i;
    EXPECT_EQ(chart->BarRect(i).bottom(), plot.bottom());
  }
  if (c.Results > 10) {
    EXPECT_GT(chart->BarRect(10).center().x(), plot.right());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartScrollTest,
                         ::testing::Values(ScrollCase{9, false, 0, 0}, ScrollCase{10, true, 1, 1},
                                           ScrollCase{11, true, 2, 2}),
                         [](const auto& info) {
                           // Names each case from its count, for example "10Results".
                           return std::to_string(info.param.Results) + "Results";
                         });

TEST_F(PanelTest, BarsGreenOrRedWithAFloorForZeroMilliseconds) {
  // Two 0 ms results, one a success and one a failure, test the floor in both colours. The longest
  // time, 30000 ms, sets the axis top that is checked.
  std::vector<TstatusInfo> records = {
      {At("2026-12-13 10:00:00"), 0, 0, "under a millisecond"},
      {At("2026-12-13 10:00:01"), 0, 1, "one"},
      {At("2026-12-13 10:00:02"), 1, 30000, "timed out"},
      {At("2026-12-13 10:00:03"), 0, 120, "ok"},
      {At("2026-12-13 10:00:04"), 1, 0, "refused at once"},
  };
  Panel.ShowResults(records);
  TStatusChart* chart = Panel.Chart();
  EXPECT_EQ(chart->AxisTopMs(), 100000);
  // grab() renders the widget into a pixmap; BarRect is in logical pixels, so colourAt scales by
  // devicePixelRatio.
  const QImage image = chart->grab().toImage();
  auto colourAt = [&](QPointF p) {
    return image.pixelColor(static_cast<int>(p.x() * image.devicePixelRatio()),
                            static_cast<int>(p.y() * image.devicePixelRatio()));
  };
  auto centre = [&](std::size_t i) {
    const QRectF r = chart->BarRect(i);
    // Samples one pixel above a bar's bottom at its centre, which is inside even the shortest bar.
    return QPointF(r.center().x(), r.bottom() - 1);
  };
  EXPECT_EQ(colourAt(centre(0)), QColor(0, 155, 0));
  EXPECT_EQ(colourAt(centre(1)), QColor(0, 155, 0));
  EXPECT_EQ(colourAt(centre(2)), QColor(255, 0, 0));
  EXPECT_EQ(colourAt(centre(3)), QColor(0, 155, 0));
  EXPECT_EQ(colourAt(centre(4)), QColor(255, 0, 0));

  // Heights grow with the time taken on a logarithmic scale; 0 ms stands on
  // its floor at half the height of 1 ms.
  EXPECT_NEAR(chart->BarRect(0).height(), chart->BarRect(1).height() / 2, 0.01);
  EXPECT_EQ(chart->BarRect(4).height(), chart->BarRect(0).height());
  // The 0 ms floor is at least MinZeroBarHeight + 4 pixels tall.
  EXPECT_GE(chart->BarRect(0).height(), TStatusChart::MinZeroBarHeight + 4);
  EXPECT_GT(chart->BarRect(3).height(), chart->BarRect(1).height());
  EXPECT_GT(chart->BarRect(2).height(), chart->BarRect(3).height());
  // On a log scale 1→120 is about 2.08 decades and 120→30000 about 2.40, a ratio of about 1.15,
  // which is under 1.2. A linear scale would make the second step hundreds of times larger.
  const double decade = chart->BarRect(3).height() - chart->BarRect(1).height();     // 1 -> 120
  EXPECT_LT(chart->BarRect(2).height() - chart->BarRect(3).height(), decade * 1.2);  // 120 -> 30000
  // Nothing is drawn above a bar's top but its mark: a pixel well above the
  // 0 ms bar is not a bar colour.
  const QRectF zero = chart->BarRect(0);
  // 30 pixels above the top of the 0 ms bar must not be bar green.
  EXPECT_NE(colourAt({zero.center().x(), zero.top() - 30}), QColor(0, 155, 0));
}

// A range of a long log: a million results show, sort and scroll.
TEST(StatusPanelScale, AMillionResultsShowAndScroll) {
  // i % 7 == 3 makes every seventh record fail, starting at i = 3. The time taken i % 5000 runs
  // from 0 to 4999.
  constexpr std::size_t N = 1'000'000;
  std::vector<TstatusInfo> records(N);
  std::size_t failures = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const bool failed = i % 7 == 3;
    failures += failed;
    records[i] = {At("2026-01-01") + static_cast<double>(i) / 86400,
                  static_cast<std::uint8_t>(failed), static_cast<std::uint32_t>(i % 5000),
                  failed ? "Connection refused" : "HTTP/1.1 200 OK"};
  }
  // A local panel outside the fixture, sized and shown the same way.
  TStatusPanelV2 panel;
  panel.resize(1000, 500);
  panel.show();
  // The vector is moved in and not used again afterwards.
  panel.ShowResults(std::move(records));
  // Runs pending events so that layout and painting have happened before the checks.
  QApplication::processEvents();

  EXPECT_EQ(panel.DetailList()->Model()->rowCount(), static_cast<int>(N));
  EXPECT_EQ(panel.FailureList()->Model()->rowCount(), static_cast<int>(failures));
  // The first failure is record 3, "Connection refused".
  EXPECT_EQ(panel.FailureList()->Model()->RecordAt(0).Description, "Connection refused");
  EXPECT_EQ(SelectedRows(*panel.DetailList()), std::vector<int>{static_cast<int>(N) - 1});

  TStatusChart* chart = panel.Chart();
  EXPECT_EQ(chart->BarCount(), N);
  QScrollBar* bar = chart->ScrollBar();
  // Matches the n-9 rule: a maximum of 999991.
  EXPECT_EQ(bar->maximum(), static_cast<int>(N - 9));
  EXPECT_EQ(bar->value(), bar->maximum());
  // At each position the first bar in view is bar `position`, and its colour follows position % 7.
  // 0, 1, 500000 (remainder 4) and 999991 (remainder 6) are all successes, so all are green.
  for (int position : {0, 1, 500'000, bar->maximum()}) {
    bar->setValue(position);
    // repaint() paints at once, so the grab shows the new scroll position.
    chart->repaint();
    const QImage image = chart->grab().toImage();
    const QRectF first = chart->BarRect(static_cast<std::size_t>(position));
    EXPECT_EQ(chart->AxisMinimum(), position);
    const bool failed = position % 7 == 3;
    EXPECT_EQ(image.pixelColor(static_cast<int>(first.center().x()),
                               static_cast<int>(first.bottom() - 1)),
              failed ? QColor(255, 0, 0) : QColor(0, 155, 0))
        << position;
  }

  panel.ResultPages()->setCurrentWidget(panel.DetailList());
  // An ascending sort by time taken puts 0 first and 4999 last across all million rows.
  ClickHeader(*panel.DetailList(), TResultListModel::ColumnTimeTaken);
  EXPECT_EQ(panel.DetailList()->Model()->RecordAt(0).TimeTaken, 0u);
  EXPECT_EQ(panel.DetailList()->Model()->RecordAt(static_cast<int>(N) - 1).TimeTaken, 4999u);
}

}  // namespace
