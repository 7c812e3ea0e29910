#pragma once
// Plain stand-ins for the item list, the explorer tree and the status panel
// while their own widgets are being built: a flat list of the items (name,
// kind, masked target, state), a tree with "All" only, and a panel that
// names the focused item and sums up its statistics.

#include "ui/MainWindowParts.h"

namespace ui {

std::unique_ptr<TItemListPart> CreatePlainItemList(QWidget* parent);
std::unique_ptr<TExplorerPart> CreatePlainExplorer(QWidget* parent, TItemListPart& list);
std::unique_ptr<TStatusPanelPart> CreatePlainStatusPanel(QWidget* parent);

}  // namespace ui
