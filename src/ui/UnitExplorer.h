#pragma once
// The explorer tree on the left of the main window: "All", the item kinds
// under "Service Type" and the servers under "Server". Focusing a node tells
// the item list which rows to show.

#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMonitorItems;

// What one node of the tree stands for.
struct TExplorerNodeData {
  static constexpr std::uint8_t KindAll = 0;
  static constexpr std::uint8_t KindServiceTypeGroup = 1;
  static constexpr std::uint8_t KindServerGroup = 2;
  static constexpr std::uint8_t KindServiceType = 3;
  static constexpr std::uint8_t KindServer = 4;

  std::uint8_t NodeKind = KindAll;
  std::string Caption;
  std::uint8_t ServiceType = 0;  // for KindServiceType only
};

// The server part of an item's target: without a leading "http://" or
// "https://" (any letter case) and without anything from the first "/" on.
// Letter case and a ":port" after the host stay.
std::string ExtractServerName(std::string_view text);

// The server names of the items, except those of a kind whose target names
// no server (a connection string), in the order and with the duplicates of
// the server list: sorted without regard to letter
// case, a name equal to an earlier one (letters folded) dropped, so the
// first item's spelling is the one shown. Targets are taken with their
// passwords masked, so a URL's password never becomes a node.
std::vector<std::string> ServerNamesOf(const TMonitorItems& items);

class TVSTExplorer : public QTreeWidget {
  Q_OBJECT

 public:
  // Builds the fixed nodes ("All", the registered kinds in code order, the
  // empty "Server" group), fully expanded, with no node focused.
  explicit TVSTExplorer(QWidget* owner = nullptr);

  // Replaces the server nodes by `names` (in this order), then focuses
  // "All"; FocusChanged follows unless "All" was focused already.
  void SetServers(const std::vector<std::string>& names);
  // SetServers(ServerNamesOf(items)).
  void RebuildServerList(const TMonitorItems& items);
  // Focuses "All" (the show-all-items command).
  void ShowAllItems();

  // The focused node; nullptr when none is.
  const TExplorerNodeData* FocusedNode() const;
  // The node items, for tests and the window: "All" is the top-level item.
  QTreeWidgetItem* AllNode() const { return topLevelItem(0); }
  QTreeWidgetItem* ServiceTypeNode() const { return AllNode()->child(0); }
  QTreeWidgetItem* ServerNode() const { return AllNode()->child(1); }
  static const TExplorerNodeData& NodeData(const QTreeWidgetItem* node);

 signals:
  // A node other than a group became the focused node.
  void FocusChanged(const TExplorerNodeData& node);

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TExplorerNodeData data);
  void FocusAll();
  // The group node under `pos`, or nullptr.
  QTreeWidgetItem* GroupAt(const QPoint& pos) const;

  bool FRebuilding = false;
};
