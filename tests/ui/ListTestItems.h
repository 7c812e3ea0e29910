#pragma once
// Items for the item-list and explorer tests: fake items with the settings a
// row shows, and a recorded history that gives their last result and
// failure rate.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeMonitorItem.h"

namespace listtest {

struct ItemSpec {
  ItemSpec(std::string name, int serviceType, std::string host, int interval,
           TDateTime createTime, std::vector<std::uint8_t> statuses = {},
           std::uint8_t state = TbaseMonitorItem::StateStopped)
      : Name(std::move(name)), ServiceType(serviceType), Host(std::move(host)),
        Interval(interval), CreateTime(createTime), Statuses(std::move(statuses)), State(state) {}
  std::string Name;
  int ServiceType;
  std::string Host;
  int Interval;  // seconds
  TDateTime CreateTime;
  std::vector<std::uint8_t> Statuses;  // recorded checks, oldest first
  std::uint8_t State;
};

inline std::shared_ptr<testsupport::FakeMonitorItem> MakeItem(const ItemSpec& spec) {
  auto item = std::make_shared<testsupport::FakeMonitorItem>();
  item->Name = spec.Name;
  item->ServiceType = static_cast<std::uint8_t>(spec.ServiceType);
  item->Host = spec.Host;
  item->Interval = spec.Interval;
  item->CreateTime = spec.CreateTime;
  TDateTime at = 46000;
  for (std::uint8_t status : spec.Statuses) {
    item->AddHistoryResult({at, status, 10, status == 0 ? "OK" : "Connection refused"});
    at += 1.0 / 1440;
  }
  item->State = spec.State;
  return item;
}

// `count` checks of which the first `failed` failed.
inline std::vector<std::uint8_t> Checks(int count, int failed) {
  std::vector<std::uint8_t> statuses(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < failed; ++i) statuses[static_cast<std::size_t>(i)] = 1;
  return statuses;
}

}  // namespace listtest
