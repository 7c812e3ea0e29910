#include "history/widgets/DetailInfoListVST.h"

#include <QHeaderView>

#include <algorithm>

TDetailInfoListVST::TDetailInfoListVST(bool failuresOnly, QWidget* parent)
    : TBaseListVST(parent), Rows(new TResultListModel(failuresOnly, this)) {
  setModel(Rows);
  QHeaderView* h = header();
  h->setSectionsClickable(true);
  h->setSortIndicatorShown(true);
  h->setSortIndicator(-1, Direction);
  // A whole date and time, however wide the font draws it.
  const int time = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16;
  h->resizeSection(TResultListModel::ColumnTime, std::max(120, time));
  h->resizeSection(TResultListModel::ColumnStatus, 60);
  h->resizeSection(TResultListModel::ColumnTimeTaken, 110);
  h->resizeSection(TResultListModel::ColumnDescription, 120);
  connect(h, &QHeaderView::sectionClicked, this, &TDetailInfoListVST::HeaderClicked);
}

void TDetailInfoListVST::FillResults(TSharedResults results) {
  Rows->SetResults(std::move(results));
  FocusRow(Rows->rowCount() - 1);
}

void TDetailInfoListVST::HeaderClicked(int column) {
  // Every click reverses the direction; "Description" has no compare rule,
  // so it only changes the direction of the column already sorted by.
  Direction = Direction == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
  if (column != TResultListModel::ColumnDescription) SortColumnIndex = column;
  header()->setSortIndicator(SortColumnIndex, Direction);
  if (SortColumnIndex >= 0) Rows->sort(SortColumnIndex, Direction);
}

void TDetailInfoListVST::AppendRowText(std::string& out, int row) const {
  Rows->AppendCopyLine(out, row);
}
