/*
 * Builds and runs the history dialog: an item row, the range pickers and refresh button, a panel
 * area that holds the no-data label until a status panel replaces it, a note line, a work strip
 * and the command buttons. LoadLog hands the reading of the log to the work strip. The work
 * returns a callable that applies its result: LogLoaded keeps the records, sets the pickers and
 * starts ShowRange. ShowRange collects the range the same way, and its result swaps in a new
 * status panel and emits RangeShown. The strip's signals disable the commands while busy, note a
 * cancel, and pass failures to the operator prompts.
 */
#include "history/widgets/UnitHistory.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

#include "config/UnitPublicFunctions.h"
#include "history/ItemCellText.h"
#include "history/widgets/HistoryWorkStrip.h"
#include "history/widgets/UnitPanelStatusV2.h"
#include "ui/ItemListModel.h"
#include "ui/OperatorPrompts.h"

namespace {

QDate DateOfDay(TDateTime value) {
  // Only the calendar date is kept; the time of day is dropped.
  const DateTimeFields f = DecodeDateTime(value);
  return {f.Year, f.Month, f.Day};
}

QTime TimeOfDay(TDateTime value) {
  // Whole seconds only; the milliseconds of the value are dropped.
  const DateTimeFields f = DecodeDateTime(value);
  return {f.Hour, f.Minute, f.Second};
}

// Whole seconds, as the log writes its times, so a picker set from a
// record's time gives that time back exactly.
TDateTime Combine(const QDate& date, const QTime& time) {
  return EncodeDateTime(
      {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0});
}

}  // namespace

TfrmHistory::TfrmHistory(std::shared_ptr<TbaseMonitorItem> item, THistoryServices services,
                         QWidget* parent)
    : QDialog(parent), FItem(std::move(item)), Services(std::move(services)) {
  setWindowTitle(tr("报告 & 历史"));
  setObjectName("frmHistory");
  BuildLayout();
  // FWork exists only once BuildLayout has run, so the connections come after it.
  connect(FWork, &THistoryWorkStrip::BusyChanged, this, &TfrmHistory::WorkBusyChanged);
  connect(FWork, &THistoryWorkStrip::Cancelled, this, &TfrmHistory::WorkCancelled);
  connect(FWork, &THistoryWorkStrip::Failed, this, &TfrmHistory::WorkFailed);
  resize(860, 600);
}

// A work still running ends by itself at its next look at the stop request;
// what it holds (the records, its progress) is its own share.
TfrmHistory::~TfrmHistory() { FWork->Cancel(); }

void TfrmHistory::BuildLayout() {
  auto* pages = new QTabWidget(this);
  auto* page = new QWidget(pages);
  pages->addTab(page, tr("报告(历史)"));

  // The no-data label stays in this layout until the first status panel is placed beside it.
  PanelChart = new QWidget(page);
  PanelChart->setObjectName("PanelChart");
  FChartLayout = new QVBoxLayout(PanelChart);
  FChartLayout->setContentsMargins(0, 0, 0, 0);
  FNoData = new QLabel(tr("没有历史数据"), PanelChart);
  FNoData->setAlignment(Qt::AlignCenter);
  FChartLayout->addWidget(FNoData);

  FNote = new QLabel(page);
  FNote->setTextFormat(Qt::PlainText);
  // Hidden until ShowNote has something to say.
  FNote->setVisible(false);
  FWork = new THistoryWorkStrip(page);

  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(BuildItemList());
  pageLayout->addWidget(BuildRangeStrip());
  pageLayout->addWidget(PanelChart, 1);
  pageLayout->addWidget(FNote);
  pageLayout->addWidget(FWork);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages, 1);
  layout->addWidget(BuildButtons());
}

QWidget* TfrmHistory::BuildItemList() {
  FItemModel = new TItemListModel(this);
  FItemModel->SetItems({FItem});
  VSTItemList = new QTreeView(this);
  VSTItemList->setObjectName("VSTItemList");
  VSTItemList->setModel(FItemModel);
  VSTItemList->setRootIsDecorated(false);
  VSTItemList->setItemsExpandable(false);
  VSTItemList->setSelectionMode(QAbstractItemView::NoSelection);
  VSTItemList->setFocusPolicy(Qt::NoFocus);
  VSTItemList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VSTItemList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VSTItemList->setColumnHidden(ColCreateTime, true);
  VSTItemList->header()->setStretchLastSection(false);
  VSTItemList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  VSTItemList->header()->setSectionResizeMode(ColTarget, QHeaderView::Stretch);
  VSTItemList->header()->setSectionsClickable(false);
  // One row and its header, no more.
  const int rowHeight = VSTItemList->sizeHintForRow(0) > 0 ? VSTItemList->sizeHintForRow(0)
                                                           : fontMetrics().height() + 6;
  // Header, one row, the frame on both sides and 2 px; with scroll bars off, the single row never
  // scrolls.
  VSTItemList->setFixedHeight(VSTItemList->header()->sizeHint().height() + rowHeight +
                              2 * VSTItemList->frameWidth() + 2);
  return VSTItemList;
}

QWidget* TfrmHistory::BuildRangeStrip() {
  auto* strip = new QWidget(this);
  // Each editor gets the strip as its parent, so the strip owns it.
  const auto makeDate = [strip](const char* name) {
    auto* edit = new QDateEdit(strip);
    edit->setObjectName(name);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    return edit;
  };
  const auto makeTime = [strip](const char* name) {
    auto* edit = new QTimeEdit(strip);
    edit->setObjectName(name);
    edit->setDisplayFormat("HH:mm:ss");
    return edit;
  };
  DTPStartDate = makeDate("DTPStartDate");
  DTPStartTime = makeTime("DTPStartTime");
  DTPEndDate = makeDate("DTPEndDate");
  DTPEndTime = makeTime("DTPEndTime");
  btnRefresh = new QPushButton(tr("刷新"), strip);
  btnRefresh->setObjectName("btnRefresh");
  connect(btnRefresh, &QPushButton::clicked, this, &TfrmHistory::btnRefreshClick);

  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* startLabel = new QLabel(tr("开始时间:"), strip);
  startLabel->setBuddy(DTPStartDate);
  layout->addWidget(startLabel);
  layout->addWidget(DTPStartDate);
  layout->addWidget(DTPStartTime);
  layout->addSpacing(16);
  auto* endLabel = new QLabel(tr("结束时间:"), strip);
  endLabel->setBuddy(DTPEndDate);
  layout->addWidget(endLabel);
  layout->addWidget(DTPEndDate);
  layout->addWidget(DTPEndTime);
  layout->addSpacing(16);
  layout->addWidget(btnRefresh);
  layout->addStretch(1);
  // Until the log is read, both ends of the range show the current time.
  SetRange(Now(), Now());
  return strip;
}

QWidget* TfrmHistory::BuildButtons() {
  auto* row = new QWidget(this);
  btnHtmlReport = new QPushButton(tr("生成HTML报告(&G)"), row);
  btnHtmlReport->setObjectName("btnHtmlReport");
  btnClearLog = new QPushButton(tr("删除全部日志(&D)"), row);
  btnClearLog->setObjectName("btnClearLog");
  btnClose = new QPushButton(tr("取消"), row);
  btnClose->setObjectName("btnClose");
  connect(btnHtmlReport, &QPushButton::clicked, this, &TfrmHistory::btnHtmlReportClick);
  connect(btnClearLog, &QPushButton::clicked, this, &TfrmHistory::btnClearLogClick);
  // Closing goes through reject(), which cancels any running work.
  connect(btnClose, &QPushButton::clicked, this, &TfrmHistory::reject);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(btnHtmlReport);
  layout->addWidget(btnClearLog);
  layout->addStretch(1);
  layout->addWidget(btnClose);
  return row;
}

// ---- Reading and showing ----------------------------------------------------------

std::string TfrmHistory::LogPath() const { return LogFilePath(FItem->Name); }

void TfrmHistory::LoadLog() {
  // A note left by an earlier work is cleared before the new one starts; the skipped-lines count
  // stays until LogLoaded replaces it.
  FWorkNote.clear();
  ShowNote();
  FWork->Run(tr("Reading the log..."),
             [path = LogPath(), this](THistoryProgress& progress) -> THistoryWorkStrip::TOutcome {
               // The result is moved into a shared object that the returned callable captures;
               // LogLoaded then takes it by move.
               auto loaded = std::make_shared<TLoadedHistory>(LoadHistoryRecords(path, progress));
               return [this, loaded] { LogLoaded(std::move(*loaded)); };
             });
}

void TfrmHistory::LogLoaded(TLoadedHistory loaded) {
  FRecords = std::move(loaded.Records);
  FSkippedLines = loaded.SkippedLines;
  ShowNote();
  // An empty log places no panel, so the no-data label stays; RangeShown is still emitted.
  if (FRecords->empty()) {
    emit RangeShown();
    return;
  }
  // The pickers span the first to the last record.
  SetRange(FRecords->front().CheckTime, FRecords->back().CheckTime);
  // Placing a panel now hides the no-data label; the range's result replaces it with a fresh one.
  PlaceStatusPanel();
  // The first view runs up to now; a refresh runs to the pickers' end.
  ShowRange(FRecords->front().CheckTime, Now());
}

void TfrmHistory::ShowRange(TDateTime start, TDateTime end) {
  // Before the log is read there is nothing to collect.
  if (!FRecords) return;
  FWorkNote.clear();
  ShowNote();
  FWork->Run(tr("Collecting the range..."),
             [records = FRecords, start, end,
              this](THistoryProgress& progress) -> THistoryWorkStrip::TOutcome {
               std::optional<TMonitorSnapshot> range =
                   CollectHistoryRange(*records, start, end, progress);
               // When no range comes back, the outcome is empty and the shown panel stays as it
               // was.
               if (!range) return {};
               auto shared = std::make_shared<TMonitorSnapshot>(std::move(*range));
               return [this, shared] {
                 // A new panel each time; the statistics are filled before the results are moved
                 // in.
                 PlaceStatusPanel();
                 FStatusPanel->ShowStatistics(shared->Statistics);
                 FStatusPanel->ShowResults(std::move(shared->Results));
                 emit RangeShown();
               };
             });
}

// A new panel each time, as a refresh starts afresh (sort orders included).
void TfrmHistory::PlaceStatusPanel() {
  // On the first call FStatusPanel is null, and deleting null does nothing.
  delete FStatusPanel;
  FStatusPanel = new TStatusPanelV2(PanelChart);
  FStatusPanel->SetItemName(FItem->Name);
  // A stretch of 1 lets the panel take all of the area's height.
  FChartLayout->addWidget(FStatusPanel, 1);
  FNoData->setVisible(false);
}

TDateTime TfrmHistory::RangeStart() const {
  // Both ends are cut to whole seconds by Combine.
  return Combine(DTPStartDate->date(), DTPStartTime->time());
}

TDateTime TfrmHistory::RangeEnd() const { return Combine(DTPEndDate->date(), DTPEndTime->time()); }

void TfrmHistory::SetRange(TDateTime start, TDateTime end) {
  // Each picker gets only its own half: the date or the time of day.
  DTPStartDate->setDate(DateOfDay(start));
  DTPStartTime->setTime(TimeOfDay(start));
  DTPEndDate->setDate(DateOfDay(end));
  DTPEndTime->setTime(TimeOfDay(end));
}

// ---- Work state ----------------------------------------------------------------------

bool TfrmHistory::Busy() const { return FWork->Busy(); }

void TfrmHistory::ShowNote() {
  QStringList parts;
  // %n picks the singular or plural text from the count.
  if (FSkippedLines > 0) {
    parts << tr("%n log line(s) could not be read back and were skipped.", nullptr,
                static_cast<int>(FSkippedLines));
  }
  if (!FWorkNote.isEmpty()) parts << FWorkNote;
  // The skipped-lines part comes first, then the work note; the label hides when both are empty.
  FNote->setText(parts.join(QLatin1Char(' ')));
  FNote->setVisible(!parts.isEmpty());
}

void TfrmHistory::WorkBusyChanged(bool busy) {
  // The close button is not in this list, so the window can still be closed during a work, which
  // cancels it.
  for (QWidget* control : {static_cast<QWidget*>(DTPStartDate), static_cast<QWidget*>(DTPStartTime),
                           static_cast<QWidget*>(DTPEndDate), static_cast<QWidget*>(DTPEndTime),
                           static_cast<QWidget*>(btnRefresh), static_cast<QWidget*>(btnHtmlReport),
                           static_cast<QWidget*>(btnClearLog)}) {
    control->setEnabled(!busy);
  }
}

void TfrmHistory::WorkCancelled() {
  // The text depends on whether any records were read before the cancel.
  FWorkNote = FRecords ? tr("Cancelled: the panel still shows the range before.")
                       : tr("Cancelled: the log is not read. 刷新 reads it again.");
  ShowNote();
}

void TfrmHistory::WorkFailed(const QString& message) { Services.Prompts->Warning(this, message); }

void TfrmHistory::reject() {
  // The work is cancelled before the dialog closes.
  FWork->Cancel();
  QDialog::reject();
}

void ShowHistoryWindow(QWidget* parent, std::shared_ptr<TbaseMonitorItem> item,
                       THistoryServices services) {
  // The form lives on the stack: exec() blocks until it closes, and the destructor then cancels
  // any work still running.
  TfrmHistory form(std::move(item), std::move(services), parent);
  form.LoadLog();
  form.exec();
}
