/*
 * Builds the explorer tree and the server names it lists. ServerNamesOf turns the items' targets
 * into server names (scheme and path cut, duplicates by folded case dropped, sorted without regard
 * to case), and SetServers replaces the "Server" group's children with them. Each node is a
 * TExplorerNode holding its TExplorerNodeData, and its NodeKind is also stored as item data so
 * code that has only a QModelIndex can tell the two group nodes apart. The view's focus tracking,
 * keyboard moves and mouse handling are overridden so that the keyboard and mouse never make a
 * group node current, and FocusChanged is held back while FRebuilding is set.
 */
#include "ui/UnitExplorer.h"

#include <QCollator>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/ItemTexts.h"
#include "engine/UnitMonitorItems.h"
#include "platform/TextUtil.h"
#include "ui/ListIcons.h"

namespace {

// The node kind is kept under this role so IsGroupIndex can read it from an index alone, as
// moveCursor and the mouse handlers only have indexes or positions at hand.
constexpr int NodeKindRole = Qt::UserRole;

// A tree node with the data the explorer keeps for it.
class TExplorerNode : public QTreeWidgetItem {
 public:
  // NodeData static_casts any tree item to TExplorerNode, which holds because every node made here
  // comes from AddNode.
  explicit TExplorerNode(TExplorerNodeData data)
      : QTreeWidgetItem(QTreeWidgetItem::UserType), Data(std::move(data)) {
    setText(0, QString::fromStdString(Data.Caption));
    // Stored as an int so that toInt() in IsGroupIndex reads the same number back.
    setData(0, NodeKindRole, int{Data.NodeKind});
  }
  TExplorerNodeData Data;
};

bool IsGroupIndex(const QModelIndex& index) {
  // An invalid index counts as no group, which is what ends the skipping loop in moveCursor when
  // it runs past the first or last row.
  if (!index.isValid()) return false;
  const int kind = index.data(NodeKindRole).toInt();
  return kind == TExplorerNodeData::KindServiceTypeGroup ||
         kind == TExplorerNodeData::KindServerGroup;
}

}  // namespace

// ---- Server names ---------------------------------------------------------------------

std::string ExtractServerName(std::string_view text) {
  // The scheme is dropped wherever it stands, as a plain cut of the first
  // characters: a target is expected to start with it.
  if (ContainsNoCaseAscii(text, "http://")) text.remove_prefix(std::min<std::size_t>(7, text.size()));
  if (ContainsNoCaseAscii(text, "https://")) text.remove_prefix(std::min<std::size_t>(8, text.size()));
  return std::string(text.substr(0, text.find('/')));
}

std::vector<std::string> ServerNamesOf(const TMonitorItems& items) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;  // names with letters folded
  for (int i = 0; i < items.Count(); ++i) {
    const TbaseMonitorItem& item = *items.Items(i);
    const TItemKindPtr kind = FindItemKind(item.ServiceType);
    // A kind that is not registered is not skipped; only a found kind whose HasServer is false is.
    if (kind && !kind->HasServer) continue;
    std::string name = ExtractServerName(MaskHostSecrets(item.Host));
    // Keyed on the lower-cased name, so with targets "Srv" and then "SRV" only "Srv" is kept.
    if (seen.insert(ToLowerAscii(name)).second) names.push_back(std::move(name));
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Stable, so names the collator finds equal keep the order in which the items first gave them.
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
  });
  return names;
}

// ---- The tree ---------------------------------------------------------------------------

TVSTExplorer::TVSTExplorer(QWidget* owner) : QTreeWidget(owner) {
  setColumnCount(1);
  setHeaderLabels({tr("Classified by")});
  header()->setFont(QFont(QStringLiteral("Tahoma"), 8));
  header()->setSectionsMovable(false);
  setFrameShape(QFrame::NoFrame);
  setAnimated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);

  // "All" is the only top-level item, and "Service Type" and "Server" are added in this order;
  // AllNode, ServiceTypeNode and ServerNode rely on these positions.
  QTreeWidgetItem* all = AddNode(nullptr, {TExplorerNodeData::KindAll, tr("All").toStdString(), 0});
  all->setIcon(0, LoadListIcon("tree-all"));
  QTreeWidgetItem* kinds = AddNode(
      all, {TExplorerNodeData::KindServiceTypeGroup, tr("Service Type").toStdString(), 0});
  QTreeWidgetItem* servers =
      AddNode(all, {TExplorerNodeData::KindServerGroup, tr("Server").toStdString(), 0});
  const QIcon groupIcon = LoadListIcon("tree-group");
  kinds->setIcon(0, groupIcon);
  servers->setIcon(0, groupIcon);
  for (const TItemKindPtr& kind : RegisteredItemKinds()) {
    // Each kind node carries the kind's Code as its ServiceType, which is what a listener of
    // FocusChanged filters on.
    AddNode(kinds, {TExplorerNodeData::KindServiceType, kind->Name, kind->Code});
  }
  expandAll();
}

QTreeWidgetItem* TVSTExplorer::AddNode(QTreeWidgetItem* parent, TExplorerNodeData data) {
  const bool hinted = data.NodeKind == TExplorerNodeData::KindServiceType ||
                      data.NodeKind == TExplorerNodeData::KindServer;
  auto* node = new TExplorerNode(std::move(data));
  if (hinted) node->setToolTip(0, node->text(0));
  // The parent item or the tree takes ownership of the new node.
  if (parent != nullptr) parent->addChild(node);
  else addTopLevelItem(node);
  return node;
}

const TExplorerNodeData& TVSTExplorer::NodeData(const QTreeWidgetItem* node) {
  return static_cast<const TExplorerNode*>(node)->Data;
}

const TExplorerNodeData* TVSTExplorer::FocusedNode() const {
  const QTreeWidgetItem* current = currentItem();
  return current != nullptr ? &NodeData(current) : nullptr;
}

void TVSTExplorer::SetServers(const std::vector<std::string>& names) {
  // Read before the rebuild, as FocusAll below always makes "All" current.
  const bool allWasFocused = currentItem() == AllNode();
  // While set, currentChanged emits nothing, so the removal and the FocusAll below yield at most
  // the one FocusChanged at the end, and none when "All" was current already.
  FRebuilding = true;
  // takeChildren detaches the old server nodes, which are then freed; if one was current, the
  // focus moves without a signal.
  for (QTreeWidgetItem* child : ServerNode()->takeChildren()) delete child;
  for (const std::string& name : names) {
    AddNode(ServerNode(), {TExplorerNodeData::KindServer, name, 0});
  }
  FocusAll();
  FRebuilding = false;
  collapseAll();
  expandAll();
  if (!allWasFocused) emit FocusChanged(NodeData(AllNode()));
}

void TVSTExplorer::RebuildServerList(const TMonitorItems& items) { SetServers(ServerNamesOf(items)); }

void TVSTExplorer::ShowAllItems() { FocusAll(); }

void TVSTExplorer::FocusAll() {
  // ClearAndSelect makes "All" both the current node and the only selected one.
  selectionModel()->setCurrentIndex(indexFromItem(AllNode()),
                                    QItemSelectionModel::ClearAndSelect);
}

// QTreeWidget's currentItemChanged stays with the selection model it was
// built with, so the focus is followed here instead.
void TVSTExplorer::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeWidget::currentChanged(current, previous);
  // Returns while rebuilding, for an invalid index (the tree emptied) and for a group node, so
  // listeners only ever get "All", a kind or a server.
  if (FRebuilding || !current.isValid() || IsGroupIndex(current)) return;
  emit FocusChanged(NodeData(itemFromIndex(current)));
}

QModelIndex TVSTExplorer::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QModelIndex index = QTreeWidget::moveCursor(cursorAction, modifiers);
  const bool up = cursorAction == MoveUp || cursorAction == MovePrevious ||
                  cursorAction == MovePageUp || cursorAction == MoveHome;
  const bool down = cursorAction == MoveDown || cursorAction == MoveNext ||
                    cursorAction == MovePageDown || cursorAction == MoveEnd;
  // The keyboard steps over the group nodes as the mouse cannot land on them.
  while (IsGroupIndex(index) && (up || down)) index = up ? indexAbove(index) : indexBelow(index);
  // Down from the last kind with no servers reaches the "Server" group, then an invalid index
  // below it, so the focus stays where it was; a move such as left or right that lands on a group
  // also keeps the current node.
  return index.isValid() && !IsGroupIndex(index) ? index : currentIndex();
}

// A group node can be neither focused nor selected: a click on it changes
// nothing, except that its expand button still opens and closes it.
QTreeWidgetItem* TVSTExplorer::GroupAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return IsGroupIndex(index) ? itemFromIndex(index) : nullptr;
}

void TVSTExplorer::mousePressEvent(QMouseEvent* event) {
  QTreeWidgetItem* group = GroupAt(event->position().toPoint());
  if (group == nullptr) {
    QTreeWidget::mousePressEvent(event);
    return;
  }
  const QRect label = visualItemRect(group);
  const int x = event->position().toPoint().x();
  // Only a left click in the band one indentation wide left of the label toggles the group; every
  // other press on a group is swallowed, so selection and focus do not change.
  if (event->button() == Qt::LeftButton && x < label.left() && x >= label.left() - indentation()) {
    group->setExpanded(!group->isExpanded());
  }
}

void TVSTExplorer::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* group = GroupAt(event->position().toPoint());
  if (group == nullptr) {
    QTreeWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The base handler is never reached for a group, so a double-click only opens or closes it.
  if (event->button() == Qt::LeftButton) group->setExpanded(!group->isExpanded());
}

void TVSTExplorer::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // The pointing hand marks the nodes a click can focus.
  if (index.isValid() && !IsGroupIndex(index)) viewport()->setCursor(Qt::PointingHandCursor);
  else viewport()->unsetCursor();
  // Dragging with a button down would move the focus along: not onto a group.
  if (event->buttons() != Qt::NoButton && IsGroupIndex(index)) return;
  QTreeWidget::mouseMoveEvent(event);
}
