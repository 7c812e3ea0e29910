#pragma once
// The statistics list: nine rows of a title and a value text.

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "history/StatusPanelTexts.h"
#include "history/widgets/BaseListVST.h"

class TStatisticListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColumnTitle, ColumnValue, ColumnCount };

  explicit TStatisticListModel(QObject* parent = nullptr);

  // The value texts of `s` (empty while the item was never started).
  void FillStatistics(const TStatisticInfo& s);
  QString Title(int row) const { return Titles[static_cast<qsizetype>(row)]; }
  QString Value(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QStringList Titles;
  std::array<std::string, StatisticRowCount> Values;
};

class TStatisticListVST : public TBaseListVST {
  Q_OBJECT

 public:
  explicit TStatisticListVST(QWidget* parent = nullptr);

  TStatisticListModel* Model() const { return Statistics; }
  void FillStatistics(const TStatisticInfo& s) { Statistics->FillStatistics(s); }
  // The width that shows every title and value whole.
  int WidthForContents() const;

 protected:
  // "TITLE VALUE" and CR LF.
  void AppendRowText(std::string& out, int row) const override;

 private:
  TStatisticListModel* Statistics;
};
