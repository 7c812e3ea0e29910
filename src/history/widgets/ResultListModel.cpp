/*
 * Backs a result list with a table model that maps each row to a position in the shared results
 * vector. SetResults rebuilds that mapping with a model reset. sort rebuilds it as a layout change
 * and moves the persistent indexes onto the same records, so the selection and focus follow them.
 * ResetRowsToRecordOrder chooses the mapping and SortRows orders it. RecordIndex and RecordAt turn
 * a row back into its record for display, copying and the view.
 */
#include "history/widgets/ResultListModel.h"

#include <algorithm>
#include <numeric>

#include "history/StatusPanelTexts.h"
#include "platform/DateTime.h"

namespace {

const QColor OkColor(0, 128, 0);
const QColor ErrorColor(255, 0, 0);

// The description on one line: a row has the height of one line, so line
// breaks show as blanks (the tool tip and the copy keep them).
QString OneLine(const std::string& text) {
  QString line = QString::fromStdString(text);
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

}  // namespace

// Results starts as an empty vector, so rowCount and RecordAt never dereference null.
TResultListModel::TResultListModel(bool failuresOnly, QObject* parent)
    : QAbstractTableModel(parent),
      FailuresOnly(failuresOnly),
      Results(std::make_shared<const std::vector<TstatusInfo>>()) {
  StatusFont.setBold(true);
}

void TResultListModel::SetResults(TSharedResults results) {
  beginResetModel();
  // A null pointer is treated as no results.
  Results = results ? std::move(results) : std::make_shared<const std::vector<TstatusInfo>>();
  ResetRowsToRecordOrder();
  SortRows();
  endResetModel();
}

// Three cases: failures only lists the indexes of records with status 1; an all-results list
// sorted by a sortable column gets 0..n-1 to sort; any other case leaves Rows empty, so each row
// is its own record index.
void TResultListModel::ResetRowsToRecordOrder() {
  Rows.clear();
  const std::vector<TstatusInfo>& records = *Results;
  if (FailuresOnly) {
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].Status == 1) Rows.push_back(static_cast<std::uint32_t>(i));
    // Frees the spare capacity that push_back left behind.
    Rows.shrink_to_fit();
  } else if (SortColumn >= 0 && SortColumn != ColumnDescription) {
    Rows.resize(records.size());
    std::iota(Rows.begin(), Rows.end(), 0u);
  }
}

void TResultListModel::SortRows() {
  if (SortColumn < 0 || SortColumn == ColumnDescription) return;
  const std::vector<TstatusInfo>& r = *Results;
  // Stable from record order, so rows with equal keys stay oldest first in
  // both directions.
  auto sortBy = [&](auto key) {
    // Descending swaps the arguments instead of reversing the result, so stability still holds.
    // For example, records 0, 1 and 2 with times taken 5, 3 and 5 sort descending to 0, 2, 1.
    if (SortOrder == Qt::AscendingOrder)
      std::stable_sort(Rows.begin(), Rows.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return key(r[a]) < key(r[b]); });
    else
      std::stable_sort(Rows.begin(), Rows.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return key(r[b]) < key(r[a]); });
  };
  switch (SortColumn) {
    case ColumnTime:
      sortBy([](const TstatusInfo& x) { return x.CheckTime; });
      break;
    case ColumnStatus:
      sortBy([](const TstatusInfo& x) { return x.Status; });
      break;
    case ColumnTimeTaken:
      sortBy([](const TstatusInfo& x) { return x.TimeTaken; });
      break;
    default:
      break;
  }
}

void TResultListModel::sort(int column, Qt::SortOrder order) {
  // A layout change, not a reset, so the selected and the focused rows stay
  // on their records.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Notes which record each persistent index (selection, current row) sits on before the rows
  // change.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> records;
  records.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before)
    records.push_back(static_cast<std::uint32_t>(RecordIndex(index.row())));

  SortColumn = column;
  SortOrder = order;
  ResetRowsToRecordOrder();
  SortRows();

  if (!before.isEmpty()) {
    // The inverse map, from record to its new row; it is read only for records that were shown
    // before.
    std::vector<std::uint32_t> rowOfRecord(Results->size());
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
      rowOfRecord[RecordIndex(row)] = static_cast<std::uint32_t>(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
      after.push_back(index(static_cast<int>(rowOfRecord[records[static_cast<std::size_t>(i)]]),
                            before[i].column()));
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::size_t TResultListModel::RecordIndex(int row) const {
  // A failures-only list always goes through Rows; an all-results list does so only when Rows was
  // filled for a sort.
  return (FailuresOnly || !Rows.empty()) ? Rows[static_cast<std::size_t>(row)]
                                         : static_cast<std::size_t>(row);
}

const TstatusInfo& TResultListModel::RecordAt(int row) const {
  return (*Results)[RecordIndex(row)];
}

void TResultListModel::AppendCopyLine(std::string& out, int row) const {
  AppendResultCopyLine(out, RecordAt(row));
}

int TResultListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // For all results the count comes from Results, which matches the size of Rows whenever Rows is
  // filled.
  return static_cast<int>(FailuresOnly ? Rows.size() : Results->size());
}

int TResultListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TstatusInfo& r = RecordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case ColumnTime:
          return QString::fromStdString(DateTimeToStr(r.CheckTime));
        case ColumnStatus:
          // Translated for display, while copying uses the log's own words from StatusText.
          if (r.Status == 0) return tr("OK");
          if (r.Status == 1) return tr("Error");
          return QString();
        case ColumnTimeTaken:
          return QString::number(r.TimeTaken);
        case ColumnDescription:
          return OneLine(r.Description);
        default:
          return {};
      }
    case Qt::ToolTipRole:
      // The tool tip keeps the line breaks that the cell text turns into blanks.
      if (index.column() == ColumnDescription) return QString::fromStdString(r.Description);
      return {};
    case Qt::ForegroundRole:
      if (index.column() != ColumnStatus) return {};
      if (r.Status == 0) return OkColor;
      if (r.Status == 1) return ErrorColor;
      return {};
    case Qt::FontRole:
      if (index.column() == ColumnStatus) return StatusFont;
      return {};
    default:
      return {};
  }
}

QVariant TResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the horizontal header has titles; rows are unnumbered.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ColumnTime:
      return tr("Time");
    case ColumnStatus:
      return tr("Status");
    case ColumnTimeTaken:
      return tr("Time Taken (ms)");
    case ColumnDescription:
      return tr("Description");
    default:
      return {};
  }
}
