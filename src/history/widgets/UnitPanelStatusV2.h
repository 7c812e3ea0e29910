#pragma once
// The status panel: one item's statistics, all its results, its failed
// results and a bar chart of the time taken, built to show a million
// results (a range of a long log in the history window) as readily as the
// hundred of a live item.
//
// The panel only displays. Its owner hands it the figures and the results
// (oldest first); the results are kept once, read-only, and shared by both
// lists and the chart. Window thread only.
//
// Use:
//   main window, after each check of the focused item and on focus:
//     panel->ShowSnapshot(item->Snapshot());
//   history window, for a range:
//     panel->ShowStatistics(statistics);
//     panel->ShowResults(std::move(records));

#include <QWidget>

#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"
#include "history/widgets/ResultListModel.h"

class QLabel;
class QSplitter;
class QTabWidget;
class TDetailInfoListVST;
class TStatisticListVST;
class TStatusChart;

class TStatusPanelV2 : public QWidget {
  Q_OBJECT

 public:
  explicit TStatusPanelV2(QWidget* parent = nullptr);

  // The header: "  Monitor Item Name: " and the name.
  void SetItemName(const std::string& name);
  // The nine statistics rows (empty values while the item was never
  // started).
  void ShowStatistics(const TStatisticInfo& statistics);
  // Both result lists and the chart, from `results`, oldest first. The
  // vector is moved in and never copied.
  void ShowResults(std::vector<TstatusInfo> results);
  void ShowResults(TSharedResults results);
  // ShowStatistics and ShowResults from one consistent copy of an item.
  void ShowSnapshot(TMonitorSnapshot snapshot);
  // Back to the state of a new panel's contents: empty values, no rows, no
  // bars (the sort order of the lists is kept).
  void Clear();

  // The parts, for the owner's layout and for tests.
  QLabel* Header() const { return HeaderLabel; }
  TStatisticListVST* StatisticList() const { return Statistics; }
  TDetailInfoListVST* DetailList() const { return AllResults; }
  TDetailInfoListVST* FailureList() const { return Failures; }
  TStatusChart* Chart() const { return TimeChart; }
  QTabWidget* ResultPages() const { return RightPages; }

 private:
  QLabel* HeaderLabel;
  QSplitter* Splitter;
  QTabWidget* LeftPages;
  QTabWidget* RightPages;
  TStatisticListVST* Statistics;
  TStatusChart* TimeChart;
  TDetailInfoListVST* AllResults;
  TDetailInfoListVST* Failures;
};
