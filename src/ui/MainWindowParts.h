#pragma once
// What the main window needs of its three big parts: the item list, the
// explorer tree and the focused item's status panel. The window's commands
// work on "the selected items" and "the focused item" through these, so the
// parts can change without touching the commands.

#include <QList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

class QAction;
class QWidget;
class TMonitorItems;

namespace ui {

class TItemListPart {
 public:
  using ItemPtr = std::shared_ptr<TbaseMonitorItem>;
  virtual ~TItemListPart() = default;

  virtual QWidget* Widget() = 0;
  // One row per item of the collection, in collection order.
  virtual void SetItems(const TMonitorItems& items) = 0;
  virtual void AddItem(ItemPtr item) = 0;
  // The edited item's new object takes the old one's row.
  virtual void ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem) = 0;
  // Removes the rows of `items`; then the visible row that followed the last
  // of them, or else the nearest visible row before it, becomes the focused
  // and only selected row, and the list takes the keyboard focus.
  virtual void RemoveItems(const std::vector<const TbaseMonitorItem*>& items) = 0;
  // Repaints the row of `item` only.
  virtual void RefreshItem(const TbaseMonitorItem* item) = 0;
  virtual void RefreshAll() = 0;
  // The selected items in list order.
  virtual std::vector<ItemPtr> SelectedItems() const = 0;
  // The item of the focused row; nullptr when no row has the focus.
  virtual ItemPtr FocusedItem() const = 0;
  virtual void SetContextActions(const QList<QAction*>& actions) = 0;

  // A double click on a row.
  std::function<void()> OnEditRequested;
  // A row became the focused row (not called when the focus goes away).
  std::function<void(TbaseMonitorItem* item)> OnFocusedItemChanged;
};

class TExplorerPart {
 public:
  virtual ~TExplorerPart() = default;
  virtual QWidget* Widget() = 0;
  // Collects the items' server names into the tree; the filter goes back to
  // "All".
  virtual void RebuildServerList(const TMonitorItems& items) = 0;
  // Focuses "All": every row shows again.
  virtual void ShowAllItems() = 0;
};

class TStatusPanelPart {
 public:
  virtual ~TStatusPanelPart() = default;
  virtual QWidget* Widget() = 0;
  virtual void SetItemName(const std::string& name) = 0;
  // The statistics and results of one consistent copy of an item.
  virtual void ShowSnapshot(TMonitorSnapshot snapshot) = 0;
};

// The parts of the window; each call makes a new one (the status panel is
// replaced on every focus change). A part's widget goes with the part.
struct TMainWindowParts {
  std::function<std::unique_ptr<TItemListPart>(QWidget* parent)> ItemList;
  std::function<std::unique_ptr<TExplorerPart>(QWidget* parent, TItemListPart& list)> Explorer;
  std::function<std::unique_ptr<TStatusPanelPart>(QWidget* parent)> StatusPanel;
};

// The parts the desktop program uses.
TMainWindowParts StandardMainWindowParts();

}  // namespace ui
