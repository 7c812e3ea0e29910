/*
 * A two-column table model of fixed, translated statistic titles and their value texts, and a list
 * view that shows it. FillStatistics replaces every value text at once and tells views that only
 * the value column changed. The view sizes its title column to the widest title, reports the width
 * that shows both columns whole, and writes one row as text from the model's own title and value.
 */
#include "history/widgets/StatisticListVST.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

TStatisticListModel::TStatisticListModel(QObject* parent) : QAbstractTableModel(parent) {
  Titles = {tr("Monitoring Start:"),  tr("Elapsed Time:"),      tr("Time Taken (Last):"),
            tr("Time Taken (Avg.):"), tr("Time Taken (Min.):"), tr("Time Taken (Max.):"),
            tr("Monitoring Times:"),  tr("Failed Times:"),      tr("Failure Rate:")};
}

// Titles never change, so only the value column, rows 0 to StatisticRowCount - 1, is signalled as
// changed.
void TStatisticListModel::FillStatistics(const TStatisticInfo& s) {
  Values = StatisticValueTexts(s);
  emit dataChanged(index(0, ColumnValue), index(StatisticRowCount - 1, ColumnValue),
                   {Qt::DisplayRole});
}

QString TStatisticListModel::Value(int row) const {
  // The row must lie in 0 .. StatisticRowCount - 1; data() checks the row before it calls here.
  return QString::fromStdString(Values[static_cast<std::size_t>(row)]);
}

int TStatisticListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(StatisticRowCount);
}

int TStatisticListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TStatisticListModel::data(const QModelIndex& index, int role) const {
  // Only the display role has text; any column other than the title column reads as the value.
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
  return index.column() == ColumnTitle ? Title(index.row()) : Value(index.row());
}

QVariant TStatisticListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == ColumnTitle) return tr("Title");
  if (section == ColumnValue) return tr("Value");
  return {};
}

TStatisticListVST::TStatisticListVST(QWidget* parent)
    : TBaseListVST(parent), Statistics(new TStatisticListModel(this)) {
  setModel(Statistics);
  header()->setSectionsClickable(false);  // this list has no sort order
  header()->setStretchLastSection(true);
  // The titles are fixed texts: never narrower than they need in the
  // font of the day.
  int title = 110;
  // Each title's width plus 16 px of padding, never under 110: a title 130 px wide gives 146.
  for (int row = 0; row < Statistics->rowCount(); ++row)
    title = std::max(title, fontMetrics().horizontalAdvance(Statistics->Title(row)) + 16);
  header()->resizeSection(TStatisticListModel::ColumnTitle, title);
  header()->resizeSection(TStatisticListModel::ColumnValue, 140);
}

int TStatisticListVST::WidthForContents() const {
  // The value column as wide as a date and time, the longest value text.
  const int value =
      std::max(140, fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
  // Title section plus value width plus the frame on both sides, plus the vertical scroll bar only
  // while it shows.
  return header()->sectionSize(TStatisticListModel::ColumnTitle) + value + 2 * frameWidth() +
         (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
}

void TStatisticListVST::AppendRowText(std::string& out, int row) const {
  out += Statistics->Title(row).toStdString();
  out += ' ';
  out += Statistics->Value(row).toStdString();
  out += "\r\n";
}
