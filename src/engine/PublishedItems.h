#pragma once
// The item list as threads other than the window thread may read it (the
// metrics endpoint's server thread, say).
//
// The collection belongs to the window thread and changes under its hands
// only; a reader elsewhere gets the list as last published: an immutable
// vector that the window thread replaces as a whole whenever an item is
// added, replaced or removed (copy on write). The mutex guards only the
// exchange of that pointer, so a reader holds no lock while it walks the
// items, and a reader still walking an old list keeps its items alive.
//
// An item's settings never change once it is in the collection (an edit
// replaces the object), so a reader may read them without a lock; its run
// state and results it reads through the item's own thread-safe readers.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/UnitBaseMonitorItem.h"

class TPublishedItems {
 public:
  using TList = std::vector<std::shared_ptr<const TbaseMonitorItem>>;

  TPublishedItems();
  // The list as last published (empty before the first); never null. Keep
  // the returned pointer while walking the list: `for (x : *Current())`
  // would walk a list that may already be gone.
  std::shared_ptr<const TList> Current() const;
  // Window thread: makes `list` the current list.
  void Publish(TList list);

 private:
  mutable std::mutex Mutex;  // only around the exchange of List
  std::shared_ptr<const TList> List;
};
