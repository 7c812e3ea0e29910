#pragma once
// Brings a running item collection in line with a freshly loaded items file
// (a configuration import in the desktop program, a reload of --headless),
// as if each difference had been made by hand:
//   - an item whose section is gone stops and leaves the collection (its log
//     file stays: the history is the operator's);
//   - an item whose section changed is replaced as an edit replaces it: the
//     old one stops, a new one loaded from the section takes its place and
//     starts when marked to run on start-up;
//   - a new section becomes a new item, started when marked;
//   - an item whose section is unchanged is left alone: the same object,
//     running, paused or stopped as before, with its statistics and results.
// The collection then holds the items in the file's order. Window thread
// only, like the collection.
//
// "Unchanged" compares the section as the file held it before with the
// section as it holds it now, key by key: an item's settings are what its
// section says (a key that is absent takes a default, some defaults are the
// time of loading), so only the file can tell whether they changed.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "config/UnitMultiLineMemIni.h"
#include "engine/UnitMonitorItems.h"

// Every section of an items file, as its keys and values stood when it was
// taken. Take it just before the file is reloaded.
class TItemFileImage {
 public:
  static TItemFileImage Take(const TCustomIniFile& items);
  // Whether section `name` of `items` holds the keys and values it held.
  bool SameSection(const TCustomIniFile& items, const std::string& name) const;

 private:
  using TSection = std::map<std::string, std::string>;
  static TSection ReadWholeSection(const TCustomIniFile& items, const std::string& name);
  std::map<std::string, TSection> Sections;
};

// What a reconciliation did, by item name: Kept, Replaced and Added in the
// file's order, Removed in the collection's order.
struct TItemSetChanges {
  std::vector<std::string> Kept;
  std::vector<std::string> Replaced;
  std::vector<std::string> Added;
  std::vector<std::string> Removed;
};

// Reconciles `items` with `after`, the reloaded items file; `before` is the
// file's image taken before the reload. `connect` attaches a new item's
// events, as for TMonitorItems::LoadAll. A section of an unknown kind is
// skipped with "Skipping item "NAME": unknown ServiceType N" on `errors` (an
// item of that name is removed); a new item that cannot start stays stopped
// with "Item "NAME" not started: REASON".
TItemSetChanges ReconcileItems(TMonitorItems& items, const TItemFileImage& before,
                               TCustomIniFile& after,
                               const std::function<void(TbaseMonitorItem&)>& connect,
                               std::ostream& errors);
