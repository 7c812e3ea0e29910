/*
 * Sets up the main window's item list as a flat tree view over TItemListModel, placed behind
 * TItemSortModel. The view and its selection work in proxy rows, while the model's row methods
 * work in source rows and items, so the helpers translate between them. Row changes pass through
 * to the model. RemoveItems and ExplorerSelectionChanged also choose which row holds the focus
 * afterwards. Signals tell the window about double clicks and about changes of the focused row.
 */
#include "ui/ItemListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/UnitMonitorItems.h"
#include "history/ItemCellText.h"
#include "ui/UnitExplorer.h"

namespace {

constexpr int RowHeight = 20;
// The minimum widths of the six columns, in column order; a column grows past its entry when its
// widest text needs more.
constexpr int ColumnWidths[ItemListColumnCount] = {120, 75, 180, 120, 70, 120};
// The widest usual text of the columns whose texts have a known form: a
// larger font widens those columns rather than cutting their figures. The
// kind column's are the registered kind names.
const char* const WidestTexts[ItemListColumnCount] = {"", "", "", "86400 sec.", "100.0000%", ""};

// The kind column measures the longest registered kind name. The other columns measure their
// sample text, and an empty sample measures 0, so that column keeps its minimum width.
int WidestTextWidth(const QFontMetrics& metrics, int column) {
  if (column != ColKind) return metrics.horizontalAdvance(QLatin1String(WidestTexts[column]));
  int widest = 0;
  for (const TItemKindPtr& kind : RegisteredItemKinds())
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(kind->Name)));
  return widest;
}

// Rows 20 high, or as high as the font needs.
class TRowHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Four pixels are added to the font height. A 22-pixel font gives 26-pixel rows; a 12-pixel
    // font stays at 20.
    size.setHeight(std::max(RowHeight, option.fontMetrics.height() + 4));
    return size;
  }
};

}  // namespace

TItemListView::TItemListView(QWidget* parent)
    : QTreeView(parent), FModel(new TItemListModel(this)), FSortModel(new TItemSortModel(this)) {
  FSortModel->setSourceModel(FModel);
  setModel(FSortModel);
  setItemDelegate(new TRowHeightDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // All rows share the delegate's height, so the view can size every row from one.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));

  QHeaderView* head = header();
  head->setStretchLastSection(false);
  head->setSectionsMovable(false);
  head->setSectionsClickable(true);
  head->setSortIndicatorShown(true);
  for (int column = 0; column < ItemListColumnCount; ++column) {
    const int textWidth = WidestTextWidth(fontMetrics(), column);
    // Room for the cell's margins on both sides.
    head->resizeSection(column, std::max(ColumnWidths[column], textWidth + 16));
  }
  // The hidden creation-time column is still the proxy's initial sort column.
  setColumnHidden(ColCreateTime, true);
  // The header starts out showing the proxy's own sort, which its constructor set.
  head->setSortIndicator(FSortModel->sortColumn(), FSortModel->sortOrder());
  // The view's built-in sorting is not enabled, so header clicks reach the proxy only through
  // HeaderClicked.
  connect(head, &QHeaderView::sectionClicked, this, &TItemListView::HeaderClicked);
}

// ---- Rows -------------------------------------------------------------------------------

void TItemListView::SetItems(const TMonitorItems& items) {
  std::vector<ItemPtr> rows;
  rows.reserve(static_cast<std::size_t>(items.Count()));
  for (int i = 0; i < items.Count(); ++i) rows.push_back(items.Items(i));
  FModel->SetItems(std::move(rows));
}

void TItemListView::AddItem(ItemPtr item) { FModel->AddItem(std::move(item)); }

void TItemListView::ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem) {
  FModel->ReplaceItem(oldItem, std::move(newItem));
}

void TItemListView::RemoveItems(const std::vector<const TbaseMonitorItem*>& items) {
  // A set gives constant-time membership tests during the follower search below.
  const std::unordered_set<const TbaseMonitorItem*> removed(items.begin(), items.end());
  int lastRemoved = -1;
  for (const TbaseMonitorItem* item : items) {
    // An item hidden by the filter maps to proxy row -1, so it does not raise lastRemoved.
    const int row = FSortModel->mapFromSource(FModel->index(FModel->RowOf(item), 0)).row();
    lastRemoved = std::max(lastRemoved, row);
  }
  // The row to focus afterwards, found while the rows still stand.
  const TbaseMonitorItem* follower = nullptr;
  if (lastRemoved >= 0) {
    // Searches downward from the last removed row for a row that is not being removed, then
    // upward. Removing proxy rows 3 and 5 of rows 0 to 6 picks row 6; of rows 0 to 5 it picks row
    // 4.
    for (int row = lastRemoved + 1; row < FSortModel->rowCount() && follower == nullptr; ++row) {
      if (!removed.contains(ItemOfProxyRow(row).get())) follower = ItemOfProxyRow(row).get();
    }
    for (int row = lastRemoved - 1; row >= 0 && follower == nullptr; --row) {
      if (!removed.contains(ItemOfProxyRow(row).get())) follower = ItemOfProxyRow(row).get();
    }
  }
  // Without a focused row the removal moves no focus around on its way.
  selectionModel()->clearCurrentIndex();
  // Each removal goes by item pointer, so rows shifted by earlier removals do no harm.
  for (const TbaseMonitorItem* item : items) FModel->RemoveItem(item);
  if (follower != nullptr) {
    // The follower's row is looked up again, because the removals shifted it.
    FocusProxyRow(FSortModel->mapFromSource(FModel->index(FModel->RowOf(follower), 0)).row());
  }
}

void TItemListView::RefreshItem(const TbaseMonitorItem* item) { FModel->RefreshItem(item); }

void TItemListView::RefreshAll() { FModel->RefreshAll(); }

// ---- Selection and focus ------------------------------------------------------------------

std::vector<TItemListView::ItemPtr> TItemListView::SelectedItems() const {
  // The selected rows are sorted by proxy row, so the result follows the order shown.
  QModelIndexList rows = selectionModel()->selectedRows(ColName);
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<ItemPtr> items;
  items.reserve(static_cast<std::size_t>(rows.size()));
  for (const QModelIndex& index : rows) items.push_back(ItemOfProxyRow(index.row()));
  return items;
}

TItemListView::ItemPtr TItemListView::FocusedItem() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? ItemOfProxyRow(current.row()) : nullptr;
}

void TItemListView::SetContextActions(const QList<QAction*>& actions) {
  // The old menu is deleted, but the actions were only added to it, not parented, so they survive.
  delete FContextMenu;
  FContextMenu = new QMenu(this);
  FContextMenu->addActions(actions);
}

void TItemListView::HeaderClicked(int column) {
  FSortModel->HeaderClicked(column);
  // The indicator is read back from the proxy, so it stays correct even when HeaderClicked ignored
  // the column.
  header()->setSortIndicator(FSortModel->sortColumn(), FSortModel->sortOrder());
}

void TItemListView::ExplorerSelectionChanged(const TExplorerNodeData& node) {
  // Both filters are set on every accepted node; an empty optional lifts that filter, so a kind
  // node shows every server and the all node shows everything.
  std::optional<std::uint8_t> kind;
  std::optional<std::string> server;
  switch (node.NodeKind) {
    case TExplorerNodeData::KindAll:
      break;
    case TExplorerNodeData::KindServiceType:
      kind = node.ServiceType;
      break;
    case TExplorerNodeData::KindServer:
      server = node.Caption;
      break;
    default:
      // Any other node kind returns before the selection or the filters are touched.
      return;
  }
  // Clearing first leaves no selection on rows the new filter may hide.
  selectionModel()->clearCurrentIndex();
  selectionModel()->clearSelection();
  FSortModel->SetKindFilter(kind);
  FSortModel->SetServerFilter(std::move(server));
  // While the window is not yet shown, no row is focused.
  if (window()->isVisible() && FSortModel->rowCount() > 0) {
    FocusProxyRow(0);
  }
}

// ---- Events --------------------------------------------------------------------------------

void TItemListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // An invalid current index, when no row has the focus, emits nothing.
  if (current.isValid()) emit FocusedItemChanged(ItemOfProxyRow(current.row()).get());
}

void TItemListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  // Only a left double click asks for Edit, after the base class has handled the event.
  if (event->button() == Qt::LeftButton) emit EditRequested();
}

void TItemListView::contextMenuEvent(QContextMenuEvent* event) {
  // No menu appears before SetContextActions is called, or when it was given no actions.
  if (FContextMenu != nullptr && !FContextMenu->isEmpty()) FContextMenu->exec(event->globalPos());
}

void TItemListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  // Horizontal grid lines.
  painter->save();
  painter->setPen(palette().color(QPalette::Midlight));
  // Draws a line in the palette's Midlight colour along the row's bottom edge, after the row
  // itself so the line lies on top.
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  painter->restore();
}

// ---- Helpers --------------------------------------------------------------------------------

TItemListView::ItemPtr TItemListView::ItemOfProxyRow(int row) const {
  // Maps proxy row to source row to item; the row must exist in the proxy.
  return FModel->ItemAt(FSortModel->mapToSource(FSortModel->index(row, 0)).row());
}

void TItemListView::FocusProxyRow(int row) {
  // Makes the row the only selection and its name cell current, which emits FocusedItemChanged
  // through currentChanged.
  selectionModel()->setCurrentIndex(FSortModel->index(row, ColName),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  setFocus();
}
