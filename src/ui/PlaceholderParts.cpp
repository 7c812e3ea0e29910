/*
 * Provides plain Qt widgets behind the three main-window part interfaces, along with the factory
 * set that StandardMainWindowParts returns. The item list is a flat QTreeWidget with one row per
 * item. A map from row to shared item sits behind every lookup, repaint and removal. The explorer
 * shows only an All entry. The status panel shows a bold name header and a one-line statistics
 * summary. Each part deletes its top widget in its destructor even though that widget also has a
 * Qt parent, so the part's lifetime bounds the widget's.
 */
#include "ui/PlaceholderParts.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_map>

#include "engine/UnitMonitorItems.h"
#include "history/HostSecrets.h"
#include "ui/MainActions.h"

namespace ui {

namespace {

// Any state other than running or paused is shown as stopped.
QString StateText(std::uint8_t state) {
  switch (state) {
    case TbaseMonitorItem::StateRunning:
      return QObject::tr("运行");
    case TbaseMonitorItem::StatePaused:
      return QObject::tr("暂停");
    default:
      return QObject::tr("停止");
  }
}

class TPlainItemList : public TItemListPart {
 public:
  explicit TPlainItemList(QWidget* parent) : Tree(new QTreeWidget(parent)) {
    Tree->setRootIsDecorated(false);
    Tree->setUniformRowHeights(true);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setHeaderLabels({QObject::tr("项目名称"), QObject::tr("监测类型"), QObject::tr("监测对象"),
                           QObject::tr("状态")});
    Tree->setColumnWidth(0, 120);
    Tree->setColumnWidth(1, 75);
    Tree->setColumnWidth(2, 180);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Focus moving to no row, as after clear or when the last row goes, is not forwarded.
    QObject::connect(Tree, &QTreeWidget::currentItemChanged, Tree, [this](QTreeWidgetItem* row) {
      if (row != nullptr && OnFocusedItemChanged) OnFocusedItemChanged(ItemOf(row).get());
    });
    QObject::connect(Tree, &QTreeWidget::itemDoubleClicked, Tree, [this] {
      if (OnEditRequested) OnEditRequested();
    });
    // The menu exists only after SetContextActions, so before that a right click does nothing. The
    // point arrives in viewport coordinates, which is why it is mapped from the viewport.
    QObject::connect(Tree, &QWidget::customContextMenuRequested, Tree, [this](const QPoint& at) {
      if (Menu != nullptr) Menu->popup(Tree->viewport()->mapToGlobal(at));
    });
  }

  ~TPlainItemList() override { delete Tree; }
  QWidget* Widget() override { return Tree; }

  void SetItems(const TMonitorItems& items) override {
    // clear() deletes every row, so the map is emptied too; otherwise it would keep keys that
    // point at freed rows, and the shared items with them.
    Tree->clear();
    Rows.clear();
    // Rows are appended through AddItem, so they follow the collection's order.
    for (int i = 0; i < items.Count(); ++i) AddItem(items.Items(i));
  }

  void AddItem(ItemPtr item) override {
    auto* row = new QTreeWidgetItem(Tree);
    Rows[row] = std::move(item);
    Paint(row);
  }

  void ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem) override {
    // An item with no row is ignored; a found row keeps its position and selection and only its
    // item and text change.
    if (QTreeWidgetItem* row = RowOf(oldItem)) {
      Rows[row] = std::move(newItem);
      Paint(row);
    }
  }

  void RemoveItems(const std::vector<const TbaseMonitorItem*>& items) override {
    // Index of the lowest removed row; -1 when none of the items has a row, so the forward search
    // then starts at row 0. For example, removing rows 2 and 4 of rows 0 to 5 gives 4: row 5 is
    // taken if it is visible, otherwise row 3, and row 2 is never taken because it is being
    // removed.
    int last = -1;
    for (const TbaseMonitorItem* item : items)
      if (QTreeWidgetItem* row = RowOf(item)) last = std::max(last, Tree->indexOfTopLevelItem(row));
    // The row to focus afterwards: the next visible one after the last
    // removed row, else the nearest visible one before it.
    QTreeWidgetItem* next = nullptr;
    // Both searches run before anything is deleted, so the indexes are still those of the full
    // list.
    for (int i = last + 1; i < Tree->topLevelItemCount() && next == nullptr; ++i)
      if (Candidate(Tree->topLevelItem(i), items)) next = Tree->topLevelItem(i);
    for (int i = last - 1; i >= 0 && next == nullptr; --i)
      if (Candidate(Tree->topLevelItem(i), items)) next = Tree->topLevelItem(i);
    for (const TbaseMonitorItem* item : items) {
      if (QTreeWidgetItem* row = RowOf(item)) {
        Rows.erase(row);
        // The map entry is erased before the row is deleted, so no key is left pointing at freed
        // memory; deleting a QTreeWidgetItem also takes it out of the tree.
        delete row;
      }
    }
    // The selection is cleared even when no row is left to focus, leaving nothing selected.
    Tree->clearSelection();
    if (next != nullptr) {
      Tree->setCurrentItem(next);
      next->setSelected(true);
      Tree->setFocus();
    }
  }

  void RefreshItem(const TbaseMonitorItem* item) override {
    if (QTreeWidgetItem* row = RowOf(item)) Paint(row);
  }

  void RefreshAll() override {
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) Paint(Tree->topLevelItem(i));
  }

  std::vector<ItemPtr> SelectedItems() const override {
    std::vector<ItemPtr> selected;
    // Walks the rows in order rather than using selectedItems(), so the result follows list order.
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
      if (Tree->topLevelItem(i)->isSelected()) selected.push_back(ItemOf(Tree->topLevelItem(i)));
    return selected;
  }

  ItemPtr FocusedItem() const override {
    QTreeWidgetItem* row = Tree->currentItem();
    return row == nullptr ? nullptr : ItemOf(row);
  }

  void SetContextActions(const QList<QAction*>& actions) override {
    // Each call replaces the previous menu. The menu is a child of the tree, so it goes with the
    // tree; addActions does not take ownership of the actions.
    delete Menu;
    Menu = new QMenu(Tree);
    Menu->addActions(actions);
  }

 private:
  ItemPtr ItemOf(QTreeWidgetItem* row) const {
    const auto it = Rows.find(row);
    return it == Rows.end() ? nullptr : it->second;
  }
  QTreeWidgetItem* RowOf(const TbaseMonitorItem* item) const {
    // Linear pass over the map, since the map is keyed by row; RemoveItems pays this twice for
    // each item.
    for (const auto& [row, rowItem] : Rows)
      if (rowItem.get() == item) return row;
    return nullptr;
  }
  bool Candidate(QTreeWidgetItem* row, const std::vector<const TbaseMonitorItem*>& removed) const {
    if (row->isHidden()) return false;
    const TbaseMonitorItem* item = ItemOf(row).get();
    return std::find(removed.begin(), removed.end(), item) == removed.end();
  }
  void Paint(QTreeWidgetItem* row) {
    // operator[] would insert a null entry for an unknown row, but every caller here passes a row
    // already in the map.
    const ItemPtr& item = Rows[row];
    row->setText(0, QString::fromStdString(item->Name));
    row->setText(1, QString::fromLatin1(KindCaption(item->ServiceType)));
    // The host goes through MaskHostSecrets before it is displayed.
    row->setText(2, QString::fromStdString(MaskHostSecrets(item->Host)));
    row->setText(3, StateText(item->State));
  }

  QTreeWidget* Tree;
  QMenu* Menu = nullptr;
  std::unordered_map<QTreeWidgetItem*, ItemPtr> Rows;
};

class TPlainExplorer : public TExplorerPart {
 public:
  explicit TPlainExplorer(QWidget* parent) : Tree(new QTreeWidget(parent)) {
    Tree->setHeaderLabel(QObject::tr("Classified by"));
    Tree->addTopLevelItem(new QTreeWidgetItem({QObject::tr("All")}));
  }
  ~TPlainExplorer() override { delete Tree; }
  QWidget* Widget() override { return Tree; }
  // The items are not read; rebuilding only moves the focus back to All.
  void RebuildServerList(const TMonitorItems&) override { ShowAllItems(); }
  // Row 0 is the All entry added in the constructor.
  void ShowAllItems() override { Tree->setCurrentItem(Tree->topLevelItem(0)); }

 private:
  QTreeWidget* Tree;
};

class TPlainStatusPanel : public TStatusPanelPart {
 public:
  explicit TPlainStatusPanel(QWidget* parent)
      : Panel(new QWidget(parent)), Header(new QLabel(Panel)), Summary(new QLabel(Panel)) {
    QFont bold = Header->font();
    bold.setBold(true);
    Header->setFont(bold);
    Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(Panel);
    layout->addWidget(Header);
    layout->addWidget(Summary, 1);
  }
  // Deleting the panel also deletes both labels, which are its children.
  ~TPlainStatusPanel() override { delete Panel; }
  QWidget* Widget() override { return Panel; }
  void SetItemName(const std::string& name) override {
    Header->setText(QObject::tr("  Monitor Item Name: ") + QString::fromStdString(name));
  }
  void ShowSnapshot(TMonitorSnapshot snapshot) override {
    const TStatisticInfo& s = snapshot.Statistics;
    // The failure rate is shown with four decimals; for example, 12.5 shows as 12.5000%.
    Summary->setText(QObject::tr("Monitoring Times: %1    Failed Times: %2    Failure Rate: %3%")
                         .arg(s.CheckCount)
                         .arg(s.FailureCount)
                         .arg(s.FailRate, 0, 'f', 4));
  }

 private:
  QWidget* Panel;
  QLabel* Header;
  QLabel* Summary;
};

}  // namespace

std::unique_ptr<TItemListPart> CreatePlainItemList(QWidget* parent) {
  return std::make_unique<TPlainItemList>(parent);
}

// This explorer does not use the list.
std::unique_ptr<TExplorerPart> CreatePlainExplorer(QWidget* parent, TItemListPart&) {
  return std::make_unique<TPlainExplorer>(parent);
}

std::unique_ptr<TStatusPanelPart> CreatePlainStatusPanel(QWidget* parent) {
  return std::make_unique<TPlainStatusPanel>(parent);
}

// Each factory makes a new part on every call, as TMainWindowParts expects.
TMainWindowParts StandardMainWindowParts() {
  return {CreatePlainItemList, CreatePlainExplorer, CreatePlainStatusPanel};
}

}  // namespace ui
