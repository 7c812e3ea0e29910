#pragma once
// The item list's model: one row per monitor item, the columns of
// ItemCellText. The model does not own the items' lifetime decisions (the
// collection does); it keeps a reference to each so a row never outlives
// its item.
//
// Repaint cost: a finished check changes one row, so RefreshItem emits
// dataChanged for that row alone, found through a hash from item to row;
// the model is never reset while items run.

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <memory>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

class TItemListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using ItemPtr = std::shared_ptr<TbaseMonitorItem>;

  // Values behind the texts, for the sort and filter model.
  enum Role {
    // The stored text (QByteArray, UTF-8) of the name and target columns;
    // the number (int or double) of every other column.
    SortRole = Qt::UserRole + 1,
    ServiceTypeRole,  // int
    ServerNameRole,   // QByteArray: ExtractServerName of the masked target
  };

  explicit TItemListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // ---- Rows ------------------------------------------------------------------
  // Replaces every row (the start-up fill; nothing runs through the view yet).
  void SetItems(std::vector<ItemPtr> items);
  void AddItem(ItemPtr item);
  // Puts `newItem` into the row of `oldItem` (an edited item is a new object).
  void ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem);
  void RemoveItem(const TbaseMonitorItem* item);

  // ---- Repaint ---------------------------------------------------------------
  // The row of `item` shows its current state, result and statistics.
  void RefreshItem(const TbaseMonitorItem* item);
  // Every row does (after start all, stop all, the guard's pause).
  void RefreshAll();

  // ---- Access ----------------------------------------------------------------
  const ItemPtr& ItemAt(int row) const { return FItems[static_cast<std::size_t>(row)]; }
  int RowOf(const TbaseMonitorItem* item) const { return FRows.value(item, -1); }
  const std::vector<ItemPtr>& Items() const { return FItems; }
  // The status icon for each TItemStateIcon value (1 to 4).
  const QIcon& StateIcon(int iconIndex) const;

 private:
  void Reindex(int fromRow);

  std::vector<ItemPtr> FItems;
  QHash<const TbaseMonitorItem*, int> FRows;
  QIcon FStateIcons[5];  // index 0 unused
};
