/*
 * Presents the shared monitor items as table rows. FItems holds the items in row order, and FRows
 * maps each item's address to its row. The row-changing methods keep the two in step, so the
 * repaint methods find a row without a scan. data reads each cell from the item's summary through
 * the history text helpers, and it exposes extra roles whose sort and filter values the proxy
 * model reads.
 */
#include "ui/ItemListModel.h"

#include <utility>

#include "engine/ItemTexts.h"
#include "history/ItemCellText.h"
#include "ui/ListIcons.h"
#include "ui/UnitExplorer.h"

namespace {

// What a row shows of the values the monitor thread writes.
struct TRowStatus {
  std::uint8_t State = TbaseMonitorItem::StateStopped;
  std::uint8_t LastStatus = 0;
  double FailRate = 0;
};

// Reads the summary rather than the item's results, since every cell repaint of the name and
// failure columns comes here.
TRowStatus StatusOf(const TbaseMonitorItem& item) {
  // No result list: a repaint reads thousands of rows.
  const TMonitorSummary summary = item.Summary();
  return {summary.State, summary.CurrentResult.Status, summary.Statistics.FailRate};
}

// The roles a repaint changes; the sort and filter values are read again
// only when the list is sorted or filtered.
const QList<int> RepaintRoles = {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole};

// Copies the bytes unchanged; the sort model compares these bytes with CompareItemText instead of
// a decoded QString.
QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TItemListModel::TItemListModel(QObject* parent) : QAbstractTableModel(parent) {
  FStateIcons[static_cast<int>(TItemStateIcon::RunningOk)] = LoadListIcon("state-running-ok");
  FStateIcons[static_cast<int>(TItemStateIcon::RunningFailed)] =
      LoadListIcon("state-running-failed");
  FStateIcons[static_cast<int>(TItemStateIcon::Paused)] = LoadListIcon("state-paused");
  FStateIcons[static_cast<int>(TItemStateIcon::Stopped)] = LoadListIcon("state-stopped");
}

int TItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FItems.size());
}

int TItemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ItemListColumnCount;
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TbaseMonitorItem& item = *ItemAt(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      // Only the failure-rate column reads the summary; the other columns pass 0 and skip the
      // read.
      const double rate = column == ColFailRate ? StatusOf(item).FailRate : 0;
      return QString::fromStdString(ItemCellText(ItemRowValues(item, rate), column));
    }
    case Qt::DecorationRole: {
      if (column != ColName) return {};
      const TRowStatus status = StatusOf(item);
      // The state and the last status select one of the icons loaded in the constructor.
      return FStateIcons[static_cast<int>(ItemStateIcon(status.State, status.LastStatus))];
    }
    case Qt::ToolTipRole:
      return QString::fromStdString(ItemHint(ItemRowValues(item, 0)));
    case SortRole:
      switch (column) {
        case ColName:
          return Bytes(item.Name);
        case ColKind:
          return int{item.ServiceType};
        case ColTarget:
          return Bytes(item.Host);
        case ColInterval:
          return item.Interval;
        case ColFailRate:
          return StatusOf(item).FailRate;
        case ColCreateTime:
          return item.CreateTime;
        default:
          return {};
      }
    case ServiceTypeRole:
      return int{item.ServiceType};
    case ServerNameRole:
      // The server filter compares this text exactly against the explorer node's caption.
      return Bytes(ExtractServerName(MaskHostSecrets(item.Host)));
    default:
      return {};
  }
}

QVariant TItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ColName:
      return tr("项目名称");
    case ColKind:
      return tr("监测类型");
    case ColTarget:
      return tr("监测对象");
    case ColInterval:
      return tr("监测间隔");
    case ColFailRate:
      return tr("失败 (%)");
    case ColCreateTime:
      return tr("创建时间");
    default:
      return {};
  }
}

void TItemListModel::SetItems(std::vector<ItemPtr> items) {
  beginResetModel();
  FItems = std::move(items);
  // The hash is rebuilt from nothing between beginResetModel and endResetModel, so views never
  // query a half-built index.
  FRows.clear();
  Reindex(0);
  endResetModel();
}

void TItemListModel::AddItem(ItemPtr item) {
  const int row = rowCount();
  beginInsertRows({}, row, row);
  // The new row is last, so no other row's entry shifts.
  FRows.insert(item.get(), row);
  FItems.push_back(std::move(item));
  endInsertRows();
}

void TItemListModel::ReplaceItem(const TbaseMonitorItem* oldItem, ItemPtr newItem) {
  const int row = RowOf(oldItem);
  if (row < 0) return;
  // The edited item is a different object, so its address takes over the old key while the row
  // keeps its place; the whole row repaints.
  FRows.remove(oldItem);
  FRows.insert(newItem.get(), row);
  FItems[static_cast<std::size_t>(row)] = std::move(newItem);
  emit dataChanged(index(row, 0), index(row, ItemListColumnCount - 1), RepaintRoles);
}

void TItemListModel::RemoveItem(const TbaseMonitorItem* item) {
  const int row = RowOf(item);
  if (row < 0) return;
  beginRemoveRows({}, row, row);
  FRows.remove(item);
  FItems.erase(FItems.begin() + row);
  // Every row after the removed one moves up by one. Removing row 2 of 5 leaves 4 items, and rows
  // 2 and 3 are stored again with their new items.
  Reindex(row);
  endRemoveRows();
}

void TItemListModel::RefreshItem(const TbaseMonitorItem* item) {
  const int row = RowOf(item);
  if (row < 0) return;
  // A check changes the icon and the failure rate, nothing else.
  emit dataChanged(index(row, ColName), index(row, ColFailRate), RepaintRoles);
}

void TItemListModel::RefreshAll() {
  if (FItems.empty()) return;
  emit dataChanged(index(0, ColName), index(rowCount() - 1, ColFailRate), RepaintRoles);
}

const QIcon& TItemListModel::StateIcon(int iconIndex) const {
  // Any index outside 1 to 4, including the unused 0, gets the icon stored at index 4.
  return FStateIcons[iconIndex >= 1 && iconIndex <= 4 ? iconIndex : 4];
}

void TItemListModel::Reindex(int fromRow) {
  // QHash::insert overwrites an existing key, so the entries of shifted rows are corrected in
  // place.
  for (int row = fromRow; row < rowCount(); ++row) FRows.insert(FItems[static_cast<std::size_t>(row)].get(), row);
}
