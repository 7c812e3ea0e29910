#pragma once
// What one row of the item list shows: the cell texts, the hint, the state
// icon and the text comparison of the sortable text columns. Below the GUI
// layer, so the main window's list and the history window's one-row list
// show an item the same way.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/UnitBaseMonitorItem.h"

// The columns, in display order. The creation time is never shown: it is the
// sort column until the operator clicks a header.
enum TItemListColumn : int {
  ColName = 0,
  ColKind,
  ColTarget,
  ColInterval,
  ColFailRate,
  ColCreateTime,
  ItemListColumnCount
};

// The values a row shows. The texts are borrowed from the caller.
struct TItemRowValues {
  std::string_view Name;
  int ServiceType = 0;
  std::string_view Host;
  std::int32_t Interval = 0;  // seconds
  double FailRate = 0;        // percent
};
// The row of `item`, whose statistics give `failRate`.
TItemRowValues ItemRowValues(const TbaseMonitorItem& item, double failRate);

// The text of one cell: the name; the kind name; the target with any
// password masked; "60 sec."; "33.3333%"; nothing for the creation time.
std::string ItemCellText(const TItemRowValues& row, int column);

// The hint of every cell of the row: the kind's label of its target and ": "
// ("URL: ", "Server: ", "Target: ", "DNS Server: ", "Connection String: ")
// and the masked target.
std::string ItemHint(const TItemRowValues& row);

// The status icon of a row, by the item's state and its last result.
enum class TItemStateIcon : int {
  RunningOk = 1,      // running, last check succeeded (or none yet)
  RunningFailed = 2,  // running, last check failed
  Paused = 3,
  Stopped = 4,        // stopped, or any unknown state
};
TItemStateIcon ItemStateIcon(std::uint8_t state, std::uint8_t lastStatus);

// The sort comparison of the name and target columns, on the stored text:
// byte by byte with only 'a'..'z' folded to upper case; the difference of
// the first two differing (folded, unsigned) bytes, else the difference of
// the lengths. UTF-8 names thus sort by their bytes, whatever the locale.
int CompareItemText(std::string_view a, std::string_view b);
