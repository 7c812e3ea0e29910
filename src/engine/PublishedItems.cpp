#include "engine/PublishedItems.h"

#include <utility>

TPublishedItems::TPublishedItems() : List(std::make_shared<const TList>()) {}

std::shared_ptr<const TPublishedItems::TList> TPublishedItems::Current() const {
  std::lock_guard lock(Mutex);
  return List;
}

void TPublishedItems::Publish(TList list) {
  auto fresh = std::make_shared<const TList>(std::move(list));
  std::shared_ptr<const TList> old;
  {
    std::lock_guard lock(Mutex);
    old = std::exchange(List, std::move(fresh));
  }
  // The old list (and, for a removed item with no thread left, the item
  // itself) is released here, outside the lock.
}
