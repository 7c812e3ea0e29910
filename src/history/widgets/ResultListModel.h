#pragma once
// The rows of a result list over the panel's one shared vector of results.
//
// A list may show millions of results (a range of a long log), so no row
// holds a copy of its record: the model keeps a shared pointer to the
// read-only vector and, when it shows a subset or a sorted order, a vector
// of record positions (4 bytes a row). The all-results list in record order
// needs not even that.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

// The results handed to the panel, oldest first; shared read-only by both
// result lists and the chart.
using TSharedResults = std::shared_ptr<const std::vector<TstatusInfo>>;

class TResultListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColumnTime, ColumnStatus, ColumnTimeTaken, ColumnDescription, ColumnCount };

  // `failuresOnly`: a row for each failed result only.
  explicit TResultListModel(bool failuresOnly, QObject* parent = nullptr);

  // Replaces every row by the results of `results` (all, or the failures),
  // in record order, then applies the current sort again.
  void SetResults(TSharedResults results);
  // The record shown in `row`.
  const TstatusInfo& RecordAt(int row) const;
  // Appends the copy text of `row` (history/StatusPanelTexts.h).
  void AppendCopyLine(std::string& out, int row) const;

  // A column of -1 returns to record order. "Description" has no compare
  // rule: its rows compare equal and keep record order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::size_t RecordIndex(int row) const;
  void ResetRowsToRecordOrder();
  void SortRows();

  const bool FailuresOnly;
  TSharedResults Results;
  // Row -> position in *Results; empty while every record is shown in record
  // order.
  std::vector<std::uint32_t> Rows;
  int SortColumn = -1;
  Qt::SortOrder SortOrder = Qt::DescendingOrder;
  QFont StatusFont;  // bold, the rest from the view
};
