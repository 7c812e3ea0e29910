#include "engine/ItemReconciliation.h"

#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

TItemFileImage TItemFileImage::Take(const TCustomIniFile& items) {
  TItemFileImage image;
  std::vector<std::string> names;
  items.ReadSections(names);
  for (const auto& name : names) image.Sections.emplace(name, ReadWholeSection(items, name));
  return image;
}

TItemFileImage::TSection TItemFileImage::ReadWholeSection(const TCustomIniFile& items,
                                                          const std::string& name) {
  std::vector<std::string> keys;
  items.ReadSection(name, keys);
  TSection section;
  for (const auto& key : keys) section.emplace(key, items.ReadString(name, key, ""));
  return section;
}

bool TItemFileImage::SameSection(const TCustomIniFile& items, const std::string& name) const {
  const auto it = Sections.find(name);
  return it != Sections.end() && items.SectionExists(name) &&
         it->second == ReadWholeSection(items, name);
}

namespace {

using ItemPtr = TMonitorItems::ItemPtr;

// The collection after the reload, worked out before anything changes.
struct TPlan {
  std::vector<ItemPtr> Next;     // in the file's order
  std::vector<ItemPtr> ToStart;  // new items marked to run on start-up
  std::unordered_set<const TbaseMonitorItem*> Kept;
  std::unordered_set<const TbaseMonitorItem*> Replaced;
};

// The collection's items by name (a section name designates one exactly).
std::unordered_map<std::string, ItemPtr> ItemsByName(const TMonitorItems& items) {
  std::unordered_map<std::string, ItemPtr> byName;
  for (int i = 0; i < items.Count(); ++i) byName.emplace(items.Items(i)->Name, items.Items(i));
  return byName;
}

TPlan PlanFromFile(const TMonitorItems& items, const TItemFileImage& before, TCustomIniFile& after,
                   const std::function<void(TbaseMonitorItem&)>& connect, std::ostream& errors,
                   TItemSetChanges& changes) {
  const auto byName = ItemsByName(items);
  std::vector<std::string> sections;
  after.ReadSections(sections);
  TPlan plan;
  for (const auto& section : sections) {
    const auto found = byName.find(section);
    const ItemPtr old = found == byName.end() ? nullptr : found->second;
    if (old && before.SameSection(after, section)) {
      plan.Next.push_back(old);
      plan.Kept.insert(old.get());
      changes.Kept.push_back(section);
      continue;
    }
    const int serviceType = after.ReadInteger(section, "ServiceType", 0);
    if (!IsKnownItemKind(serviceType)) {
      errors << "Skipping item \"" << section << "\": unknown ServiceType " << serviceType
             << std::endl;
      continue;
    }
    ItemPtr item = LoadMonitorItem(after, section);
    if (connect) connect(*item);
    plan.Next.push_back(item);
    if (item->RunOnStartUp) plan.ToStart.push_back(item);
    if (old) plan.Replaced.insert(old.get());
    (old ? changes.Replaced : changes.Added).push_back(section);
  }
  return plan;
}

}  // namespace

TItemSetChanges ReconcileItems(TMonitorItems& items, const TItemFileImage& before,
                               TCustomIniFile& after,
                               const std::function<void(TbaseMonitorItem&)>& connect,
                               std::ostream& errors) {
  TItemSetChanges changes;
  TPlan plan = PlanFromFile(items, before, after, connect, errors, changes);
  // What is not kept stops before its successor starts: an edit stops the
  // old item first, and a replaced item shares its log file with the new one.
  for (int i = 0; i < items.Count(); ++i) {
    const auto& item = items.Items(i);
    if (plan.Kept.count(item.get()) != 0) continue;
    item->Stop();
    if (plan.Replaced.count(item.get()) == 0) changes.Removed.push_back(item->Name);
  }
  items.Assign(std::move(plan.Next));
  for (const auto& item : plan.ToStart) StartItemOrReport(*item, errors);
  return changes;
}
