#pragma once
// Sorting and filtering of the item list. The source model knows nothing of
// either; the explorer only calls the filter setters.
//
// Sorting: the name and target columns compare their stored text byte by
// byte with ASCII letters folded (CompareItemText), the other columns their
// numbers. The list starts sorted by the hidden creation-time column,
// ascending, so rows stand in order of creation until a header is clicked.
// Rows are not re-sorted or re-filtered when their values change: a check
// repaints its row where it stands. Adding a row re-sorts the list.

#include <QSortFilterProxyModel>
#include <cstdint>
#include <optional>
#include <string>

class TItemSortModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit TItemSortModel(QObject* parent = nullptr);
  void setSourceModel(QAbstractItemModel* source) override;

  // A click on the header of `column`: it becomes the sort column and the
  // direction flips, whichever column was sorted before. So the first click
  // on a new column after an ascending sort sorts it descending. The hidden
  // creation-time column cannot be clicked.
  void HeaderClicked(int column);

  // Only rows of this kind (nullopt: any kind).
  void SetKindFilter(std::optional<std::uint8_t> serviceType);
  // Only rows whose server name is exactly this, letter case included
  // (nullopt: any server).
  void SetServerFilter(std::optional<std::string> serverName);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  void Refilter();

  std::optional<std::uint8_t> FKind;
  std::optional<std::string> FServer;
};
