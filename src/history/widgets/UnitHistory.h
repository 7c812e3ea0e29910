#pragma once
// TfrmHistory, the history window: one item's log read back, any time range
// of it shown in a status panel of its own, the HTML report of that range,
// and the command that empties the log.
//
// The log is read once, when the window opens, and kept as records for as
// long as the window is open; lines the item appends later are seen when it
// opens again. Reading, collecting a range, building and writing the report
// and emptying the log all run on a worker thread (THistoryWorkStrip): the
// window repaints and answers meanwhile, shows the progress, and can cancel.
// While a work runs, the window's commands are disabled; closing the window
// cancels it. Window thread only.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "history/HistoryTasks.h"
#include "platform/DateTime.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTreeView;
class QVBoxLayout;
class TCustomIniFile;
class TItemListModel;
class THistoryWorkStrip;
class TStatusPanelV2;

namespace ui {
class TOperatorPrompts;
}  // namespace ui

// What the window needs from the program around it.
struct THistoryServices {
  ui::TOperatorPrompts* Prompts = nullptr;  // required; outlives the window
  // The options store ("Report", "FailureDetail"); without one the report
  // has no failure table.
  const TCustomIniFile* Options = nullptr;
  // Where "report.html" is; FindReportTemplate() when not given. Runs on
  // the worker thread.
  std::function<std::string()> ReportTemplatePath;
};

class TfrmHistory : public QDialog {
  Q_OBJECT

 public:
  // The window of `item`, whose log file exists; nothing is read yet.
  TfrmHistory(std::shared_ptr<TbaseMonitorItem> item, THistoryServices services,
              QWidget* parent = nullptr);
  ~TfrmHistory() override;

  // Reads the item's log. When it has a record, the pickers go to the first
  // and last record's times and a status panel shows the range from the
  // first record to now; without one, "没有历史数据" stays.
  void LoadLog();
  // Collects [start, end] (both included) and shows it in a new status
  // panel, which replaces the old one once the range is ready.
  void ShowRange(TDateTime start, TDateTime end);
  // The range of the four pickers (date of the date picker, time of day of
  // the time picker), and setting them.
  TDateTime RangeStart() const;
  TDateTime RangeEnd() const;
  void SetRange(TDateTime start, TDateTime end);

  // ---- Commands --------------------------------------------------------------
  // The range of the pickers in a new panel (the log is read first when it
  // could not be read before).
  void btnRefreshClick();
  // The report of the pickers' range, saved where the operator says, then
  // offered to open in the desktop's browser.
  void btnHtmlReportClick();
  // After a confirmation, empties the log file and shows the empty range.
  void btnClearLogClick();

  // ---- Parts and state, for the program and for tests -------------------------
  TStatusPanelV2* StatusPanel() const { return FStatusPanel; }
  THistoryWorkStrip& Work() const { return *FWork; }
  bool Busy() const;
  // Records read from the log; 0 before it is read.
  std::size_t RecordCount() const { return FRecords ? FRecords->size() : 0; }
  std::size_t SkippedLines() const { return FSkippedLines; }
  QTreeView* ItemList() const { return VSTItemList; }
  QLabel* NoDataLabel() const { return FNoData; }
  // The line under the panel: lines skipped, a work cancelled.
  QLabel* NoteLabel() const { return FNote; }
  QPushButton* RefreshButton() const { return btnRefresh; }
  QPushButton* ReportButton() const { return btnHtmlReport; }
  QPushButton* ClearLogButton() const { return btnClearLog; }

 signals:
  // A range is shown in the panel (after LoadLog, ShowRange, Refresh and
  // clearing the log).
  void RangeShown();
  // A report is written to `path`.
  void ReportWritten(const QString& path);

 protected:
  void reject() override;

 private:
  void BuildLayout();
  QWidget* BuildItemList();
  QWidget* BuildRangeStrip();
  QWidget* BuildButtons();
  void LogLoaded(TLoadedHistory loaded);
  void PlaceStatusPanel();
  void ShowNote();
  void WorkBusyChanged(bool busy);
  void WorkCancelled();
  void WorkFailed(const QString& message);
  void ReportBuilt(std::shared_ptr<const std::string> report);
  void ReportSaved(const QString& path);
  std::string LogPath() const;

  const std::shared_ptr<TbaseMonitorItem> FItem;
  const THistoryServices Services;
  THistoryRecords FRecords;  // null until the log is read
  std::size_t FSkippedLines = 0;
  QString FWorkNote;  // what became of the last work, when worth saying

  TItemListModel* FItemModel = nullptr;
  QTreeView* VSTItemList = nullptr;
  QDateEdit* DTPStartDate = nullptr;
  QTimeEdit* DTPStartTime = nullptr;
  QDateEdit* DTPEndDate = nullptr;
  QTimeEdit* DTPEndTime = nullptr;
  QPushButton* btnRefresh = nullptr;
  QWidget* PanelChart = nullptr;
  QVBoxLayout* FChartLayout = nullptr;
  QLabel* FNoData = nullptr;
  TStatusPanelV2* FStatusPanel = nullptr;  // owned through PanelChart
  QLabel* FNote = nullptr;
  THistoryWorkStrip* FWork = nullptr;
  QPushButton* btnHtmlReport = nullptr;
  QPushButton* btnClearLog = nullptr;
  QPushButton* btnClose = nullptr;
};

// Opens the history window of `item` (whose log file exists) as the main
// window does: the log is read, the window shown modally.
void ShowHistoryWindow(QWidget* parent, std::shared_ptr<TbaseMonitorItem> item,
                       THistoryServices services);
