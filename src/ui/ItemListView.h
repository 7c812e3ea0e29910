#pragma once
// The item list of the main window: a QTreeView over the item model through
// the sort and filter model, which it creates and owns.
//
// One level of rows, whole rows selected, several at once; a right click
// selects; a double click asks for Edit; the context menu is made of the
// window's own actions. The window adds, replaces and removes rows through
// this class and calls RefreshItem after each check of an item.

#include <QList>
#include <QTreeView>
#include <memory>
#include <vector>

#include "ui/ItemListModel.h"
#include "ui/ItemSortModel.h"

class QAction;
class QMenu;
class TMonitorItems;
struct TExplorerNodeData;

class TItemListView : public QTreeView {
  Q_OBJECT

 public:
  using ItemPtr = TItemListModel::ItemPtr;

  explicit TItemListView(QWidget* parent = nullptr);

  TItemListModel& ListModel() const { return *FModel; }
  TItemSortModel& SortModel() const { return *FSortModel; }

  // ---- Rows --------------------------------------------------------------------
  // One row per item of the collection, in collection order (start-up).
  void SetItems(const TMonitorItems& items);
  void AddItem(ItemPtr item);
  // The edited item's new object takes the old one's row, where it stands.
  void ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem);
  // Removes the rows of `items`; then the visible row that followed the last
  // of them, or else the nearest visible row before it, becomes the focused
  // and only selected row, and the list takes the keyboard focus.
  void RemoveItems(const std::vector<const TbaseMonitorItem*>& items);
  // Repaints the row of `item` (after each of its checks); no re-sort.
  void RefreshItem(const TbaseMonitorItem* item);
  // Repaints every row (after a command that changed many states).
  void RefreshAll();

  // ---- Selection and focus -------------------------------------------------------
  // The selected items in list order (as shown, sorted).
  std::vector<ItemPtr> SelectedItems() const;
  // The item of the focused row; nullptr when no row has the focus.
  ItemPtr FocusedItem() const;

  // The context menu: these actions in this order (separators and sub-menu
  // actions included). The window keeps ownership of the actions.
  void SetContextActions(const QList<QAction*>& actions);

  // A click on the header of `column` (see TItemSortModel::HeaderClicked).
  void HeaderClicked(int column);

  // Shows the rows that the explorer's focused node stands for; then, when
  // the window is visible, focuses and selects the first visible row and
  // takes the keyboard focus. Group nodes change nothing.
  void ExplorerSelectionChanged(const TExplorerNodeData& node);

 signals:
  // A double click: the window runs its Edit command.
  void EditRequested();
  // A row became the focused row (not emitted when the focus goes away).
  void FocusedItemChanged(TbaseMonitorItem* item);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  ItemPtr ItemOfProxyRow(int row) const;
  void FocusProxyRow(int row);

  TItemListModel* FModel;
  TItemSortModel* FSortModel;
  QMenu* FContextMenu = nullptr;
};
