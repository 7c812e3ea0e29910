/*
 * Keeps a process-wide table of item kinds keyed by their one-byte "ServiceType" code, and builds
 * items from it, either one INI section at a time or every section through TMonitorItems::LoadAll.
 * TMonitorItems owns the ordered list of shared item pointers used by the window thread. After
 * each change it pushes a copy of that list to an optional TPublishedItems for readers on other
 * threads. LoadAll holds publishing back until its loop ends. Replace and Remove update the items
 * file first, then stop the item, take it out and handle its log file, in that order.
 */
#include "engine/UnitMonitorItems.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "config/UnitPublicFunctions.h"
#include "platform/TextUtil.h"

// ---- Item factory -----------------------------------------------------------------

namespace {

// Guards every access to the kinds table, because kinds can be registered and looked up from
// different threads.
std::mutex KindsMutex;
std::map<std::uint8_t, TItemKindPtr>& Kinds() {
  // A function-local static, so the table is built on first use and is ready even when a kind
  // registers itself during static initialisation.
  static std::map<std::uint8_t, TItemKindPtr> kinds;
  return kinds;
}

}  // namespace

void RegisterItemKind(TItemKind kind) {
  const std::uint8_t code = kind.Code;
  auto entry = std::make_shared<const TItemKind>(std::move(kind));
  std::lock_guard lock(KindsMutex);
  // Assigning through the operator replaces any kind already stored under the same code, so the
  // last registration of a code wins.
  Kinds()[code] = std::move(entry);
}

TItemKindPtr FindItemKind(int serviceType) {
  // Checked before narrowing, because the cast would wrap an out-of-range value (256 becomes 0)
  // onto a real kind.
  if (serviceType < 0 || serviceType > 255) return nullptr;
  std::lock_guard lock(KindsMutex);
  auto it = Kinds().find(static_cast<std::uint8_t>(serviceType));
  // Returns a copy of the shared pointer, so the caller keeps the kind after the lock is released,
  // even if it is later replaced.
  return it == Kinds().end() ? nullptr : it->second;
}

std::vector<TItemKindPtr> RegisteredItemKinds() {
  std::lock_guard lock(KindsMutex);
  std::vector<TItemKindPtr> kinds;
  kinds.reserve(Kinds().size());
  // std::map iterates in ascending code order, so the result is sorted by Code.
  for (const auto& [code, kind] : Kinds()) kinds.push_back(kind);
  return kinds;
}

std::shared_ptr<TbaseMonitorItem> CreateMonitorItem(std::uint8_t serviceType) {
  const TItemKindPtr kind = FindItemKind(serviceType);
  // A kind registered without a Create function also yields nullptr rather than calling an empty
  // std::function.
  return kind && kind->Create ? kind->Create() : nullptr;
}

bool IsKnownItemKind(int serviceType) { return FindItemKind(serviceType) != nullptr; }

// ---- Loading one item -------------------------------------------------------------

namespace {

// A new item of the kind that section `section` names ("ServiceType", by
// default 0), named after the section; nullptr for an unknown kind.
std::shared_ptr<TbaseMonitorItem> CreateItemForSection(const TCustomIniFile& ini,
                                                       const std::string& section,
                                                       int& serviceType) {
  // A section without the key reads as 0, so it only loads if a kind with code 0 is registered.
  serviceType = ini.ReadInteger(section, "ServiceType", 0);
  if (!IsKnownItemKind(serviceType)) return nullptr;
  auto item = CreateMonitorItem(static_cast<std::uint8_t>(serviceType));
  if (item) item->Name = section;
  return item;
}

}  // namespace

std::shared_ptr<TbaseMonitorItem> LoadMonitorItem(TCustomIniFile& ini,
                                                  const std::string& sectionName) {
  int serviceType = 0;
  auto item = CreateItemForSection(ini, sectionName, serviceType);
  if (!item)
    throw std::runtime_error("Item \"" + sectionName + "\" has an unknown ServiceType " +
                             std::to_string(serviceType));
  // The name is set before LoadFromIni runs, so the item's loader can use it.
  item->LoadFromIni(ini);
  return item;
}

std::string FindItemSection(const TCustomIniFile& ini, std::string_view name) {
  std::vector<std::string> sections;
  ini.ReadSections(sections);
  // Sections are scanned in file order, so the first case-insensitive match is returned even when
  // later sections differ only in case.
  for (const auto& section : sections)
    if (EqualsNoCaseAscii(section, name)) return section;
  return {};
}

std::shared_ptr<TbaseMonitorItem> LoadMonitorItemByName(TCustomIniFile& ini,
                                                        std::string_view name) {
  const std::string section = FindItemSection(ini, name);
  // An empty result means no section matched, which is reported as nullptr rather than as an
  // exception.
  if (section.empty()) return nullptr;
  return LoadMonitorItem(ini, section);
}

void DeleteItemLogFile(const std::string& itemName) {
  // Names that fail IsSafeItemName are never turned into a path, and a failing unlink is ignored.
  if (IsSafeItemName(itemName)) ::unlink(LogFilePath(itemName).c_str());
}

// ---- TMonitorItems ----------------------------------------------------------------------

TMonitorItems::TMonitorItems(const TCustomIniFile* options) : FOptions(options) {}

int TMonitorItems::Add(ItemPtr item) {
  // Only a changed store is written: an item added while it runs (it never
  // is, in the program) would otherwise race with its own thread's reads.
  if (FOptions != nullptr && item->Options != FOptions) item->Options = FOptions;
  FItems.push_back(std::move(item));
  // The returned index is the last position, computed after the push.
  Republish();
  return static_cast<int>(FItems.size()) - 1;
}

TMonitorItems::ItemPtr TMonitorItems::Extract(const TbaseMonitorItem* item) {
  const int index = IndexOf(item);
  if (index < 0) return nullptr;
  // The pointer is moved out before the erase, so the caller receives the collection's reference
  // rather than a copy.
  ItemPtr taken = std::move(FItems[static_cast<std::size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  Republish();
  return taken;
}

const TMonitorItems::ItemPtr& TMonitorItems::Items(int index) const {
  // at() throws std::out_of_range for a bad index; a negative index becomes a huge size_t and
  // throws too.
  return FItems.at(static_cast<std::size_t>(index));
}

int TMonitorItems::Count() const { return static_cast<int>(FItems.size()); }

int TMonitorItems::IndexOf(const TbaseMonitorItem* item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

void TMonitorItems::PauseAll() {
  for (auto& item : FItems) item->Pause();
}

void TMonitorItems::ResumeAll() {
  for (auto& item : FItems) item->Resume();
}

void TMonitorItems::StopAll() {
  for (auto& item : FItems) item->Stop();
}

void TMonitorItems::Assign(std::vector<ItemPtr> items) {
  FItems = std::move(items);
  Republish();
}

void TMonitorItems::PublishTo(std::shared_ptr<TPublishedItems> published) {
  FPublished = std::move(published);
  Republish();
}

void TMonitorItems::Republish() {
  // Does nothing without a target or while LoadAll holds publishing back; otherwise publishes a
  // fresh copy of the whole list.
  if (!FPublished || FPublishHeld) return;
  FPublished->Publish(TPublishedItems::TList(FItems.begin(), FItems.end()));
}

// One item that cannot start (no thread can be created now) must not keep
// the others from loading and starting: it stays in the collection, stopped,
// and the operator is told.
void StartItemOrReport(TbaseMonitorItem& item, std::ostream& errors) {
  try {
    // Only std::exception is caught; anything else still reaches the caller.
    item.Start();
  } catch (const std::exception& e) {
    errors << "Item \"" << item.Name << "\" not started: " << e.what() << std::endl;
  }
}

void TMonitorItems::LoadAll(TCustomIniFile& ini,
                            const std::function<void(TbaseMonitorItem&)>& connect,
                            std::ostream& errors) {
  std::vector<std::string> sections;
  ini.ReadSections(sections);
  // Publishing after every item would copy the growing list once per item.
  FPublishHeld = true;
  try {
    for (const auto& section : sections) {
      int serviceType = 0;
      ItemPtr item = CreateItemForSection(ini, section, serviceType);
      if (!item) {
        errors << "Skipping item \"" << section << "\": unknown ServiceType " << serviceType
               << std::endl;
        continue;
      }
      // The events are connected before LoadFromIni and Start, so nothing the item raises during
      // loading or starting is missed.
      if (connect) connect(*item);
      item->LoadFromIni(ini);
      Add(item);
      if (item->RunOnStartUp) StartItemOrReport(*item, errors);
    }
  } catch (...) {
    // On an exception from connect, LoadFromIni or Add, the hold is released and the items added
    // so far are published before the exception is rethrown.
    FPublishHeld = false;
    Republish();
    throw;
  }
  FPublishHeld = false;
  Republish();
}

void TMonitorItems::Replace(TCustomIniFile& ini, const TbaseMonitorItem* oldItem,
                            ItemPtr newItem) {
  const int index = IndexOf(oldItem);
  if (index < 0) throw std::invalid_argument("The item to replace is not in the collection");
  // A copy of the pointer is taken, not a reference, because Extract erases the slot while the old
  // item is still used.
  ItemPtr old = FItems[static_cast<std::size_t>(index)];
  ini.EraseSection(old->Name);
  // The file is written before anything in memory changes, so a write error leaves the old item
  // running and still in the collection.
  ini.UpdateFile();
  old->Stop();
  // When the name is unchanged the log file is kept, so the new item continues the same log.
  if (old->Name != newItem->Name) DeleteItemLogFile(old->Name);
  Extract(old.get());
  old.reset();  // destroyed now unless a thread still holds it
  Add(newItem);
  newItem->SaveToIni(ini);
  // Unlike LoadAll, a start failure here propagates to the caller, after the new item has already
  // been added and saved.
  if (newItem->RunOnStartUp) newItem->Start();
}

void TMonitorItems::Remove(TCustomIniFile& ini, const TbaseMonitorItem* item) {
  const int index = IndexOf(item);
  // An item not in the collection is ignored, and the file is left untouched.
  if (index < 0) return;
  ItemPtr taken = FItems[static_cast<std::size_t>(index)];
  ini.EraseSection(taken->Name);
  ini.UpdateFile();
  taken->Stop();
  Extract(taken.get());
  // taken still holds a reference after Extract, so reading its Name here is valid.
  DeleteItemLogFile(taken->Name);
}
