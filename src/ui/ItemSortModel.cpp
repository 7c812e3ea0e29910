#include "ui/ItemSortModel.h"

#include <string_view>
#include <utility>

#include "history/ItemCellText.h"
#include "ui/ItemListModel.h"

namespace {

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

TItemSortModel::TItemSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(TItemListModel::SortRole);
  // A repaint moves no row and hides none.
  setDynamicSortFilter(false);
  sort(ColCreateTime, Qt::AscendingOrder);
}

void TItemSortModel::setSourceModel(QAbstractItemModel* source) {
  if (sourceModel() != nullptr) disconnect(sourceModel(), nullptr, this, nullptr);
  QSortFilterProxyModel::setSourceModel(source);
  // A new row re-sorts the whole list, as a row added to a sorted list does:
  // it finds its place, and rows whose values changed since the last sort
  // find theirs.
  if (source != nullptr) {
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this] { sort(sortColumn(), sortOrder()); });
  }
}

void TItemSortModel::HeaderClicked(int column) {
  if (column < 0 || column >= ColCreateTime) return;
  const Qt::SortOrder order =
      sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sort(column, order);
}

void TItemSortModel::SetKindFilter(std::optional<std::uint8_t> serviceType) {
  FKind = serviceType;
  Refilter();
}

void TItemSortModel::SetServerFilter(std::optional<std::string> serverName) {
  FServer = std::move(serverName);
  Refilter();
}

void TItemSortModel::Refilter() {
  invalidateFilter();
  // Rows shown again come back in their sorted places.
  sort(sortColumn(), sortOrder());
}

bool TItemSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(TItemListModel::SortRole);
  const QVariant b = right.data(TItemListModel::SortRole);
  if (left.column() == ColName || left.column() == ColTarget) {
    return CompareItemText(View(a.toByteArray()), View(b.toByteArray())) < 0;
  }
  return a.toDouble() < b.toDouble();
}

bool TItemSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
  if (FKind && index.data(TItemListModel::ServiceTypeRole).toInt() != *FKind) return false;
  if (FServer && View(index.data(TItemListModel::ServerNameRole).toByteArray()) != *FServer) {
    return false;
  }
  return true;
}
