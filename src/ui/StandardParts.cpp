// The main window's parts as the desktop program has them: the item list
// view (TItemListView), the explorer tree (TVSTExplorer) that filters it, and
// the status panel (TStatusPanelV2).
#include <QAction>

#include "engine/UnitMonitorItems.h"
#include "history/widgets/UnitPanelStatusV2.h"
#include "ui/ItemListView.h"
#include "ui/MainWindowParts.h"
#include "ui/UnitExplorer.h"

namespace ui {

namespace {

// Adapts TItemListView to the TItemListPart interface: every call is forwarded to the view, and
// the view's signals become the part's callbacks.
class TItemListPartOfView : public TItemListPart {
 public:
  explicit TItemListPartOfView(QWidget* parent) : View(new TItemListView(parent)) {
    // The view is the context object, so these connections end with the view; a callback left
    // unset is skipped.
    QObject::connect(View, &TItemListView::EditRequested, View, [this] {
      if (OnEditRequested) OnEditRequested();
    });
    QObject::connect(View, &TItemListView::FocusedItemChanged, View,
                     [this](TbaseMonitorItem* item) {
                       if (OnFocusedItemChanged) OnFocusedItemChanged(item);
                     });
  }
  // The adapter deletes the widget it created even though the widget has a Qt parent; a deleted
  // QObject leaves its parent's children, so the parent does not delete it again.
  ~TItemListPartOfView() override { delete View; }

  QWidget* Widget() override { return View; }
  void SetItems(const TMonitorItems& items) override { View->SetItems(items); }
  void AddItem(ItemPtr item) override { View->AddItem(std::move(item)); }
  void ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem) override {
    View->ReplaceItem(oldItem, std::move(newItem));
  }
  void RemoveItems(const std::vector<const TbaseMonitorItem*>& items) override {
    View->RemoveItems(items);
  }
  void RefreshItem(const TbaseMonitorItem* item) override { View->RefreshItem(item); }
  void RefreshAll() override { View->RefreshAll(); }
  std::vector<ItemPtr> SelectedItems() const override { return View->SelectedItems(); }
  ItemPtr FocusedItem() const override { return View->FocusedItem(); }
  void SetContextActions(const QList<QAction*>& actions) override {
    View->SetContextActions(actions);
  }

 private:
  TItemListView* View;
};

// Adapts TVSTExplorer to TExplorerPart, forwarding rebuilds and the show-all request.
class TExplorerPartOfTree : public TExplorerPart {
 public:
  TExplorerPartOfTree(QWidget* parent, TItemListPart& list) : Tree(new TVSTExplorer(parent)) {
    // The tree filters the list only when the list part's widget really is a TItemListView; with
    // any other list part the tree is shown but drives nothing.
    if (auto* view = qobject_cast<TItemListView*>(list.Widget())) {
      QObject::connect(Tree, &TVSTExplorer::FocusChanged, view,
                       &TItemListView::ExplorerSelectionChanged);
    }
  }
  ~TExplorerPartOfTree() override { delete Tree; }

  QWidget* Widget() override { return Tree; }
  void RebuildServerList(const TMonitorItems& items) override { Tree->RebuildServerList(items); }
  void ShowAllItems() override { Tree->ShowAllItems(); }

 private:
  TVSTExplorer* Tree;
};

// Adapts TStatusPanelV2 to TStatusPanelPart; the snapshot is moved through to the panel.
class TStatusPanelPartOfPanel : public TStatusPanelPart {
 public:
  explicit TStatusPanelPartOfPanel(QWidget* parent) : Panel(new TStatusPanelV2(parent)) {}
  ~TStatusPanelPartOfPanel() override { delete Panel; }

  QWidget* Widget() override { return Panel; }
  void SetItemName(const std::string& name) override { Panel->SetItemName(name); }
  void ShowSnapshot(TMonitorSnapshot snapshot) override {
    Panel->ShowSnapshot(std::move(snapshot));
  }

 private:
  TStatusPanelV2* Panel;
};

}  // namespace

// Returns the three factories as the TMainWindowParts fields take them. The explorer factory needs
// the list part, so the list must be built before the explorer.
TMainWindowParts StandardMainWindowParts() {
  return {[](QWidget* parent) -> std::unique_ptr<TItemListPart> {
            return std::make_unique<TItemListPartOfView>(parent);
          },
          [](QWidget* parent, TItemListPart& list) -> std::unique_ptr<TExplorerPart> {
            return std::make_unique<TExplorerPartOfTree>(parent, list);
          },
          [](QWidget* parent) -> std::unique_ptr<TStatusPanelPart> {
            return std::make_unique<TStatusPanelPartOfPanel>(parent);
          }};
}

}  // namespace ui
