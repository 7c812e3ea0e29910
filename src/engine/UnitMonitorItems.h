#pragma once
// The item collection and the item factory.
//
// The collection holds one reference to each item, in insertion order; a
// running monitor thread holds another, so an item taken out of the
// collection is destroyed when its last thread ends. It is used by the window
// thread only.
//
// The factory knows the item kinds only through its table: each kind
// registers itself (checks/RegisterChecks.cpp), so the engine includes no
// kind.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PublishedItems.h"
#include "engine/UnitBaseMonitorItem.h"

// ---- Item factory ---------------------------------------------------------------
using TMonitorItemCreator = std::function<std::shared_ptr<TbaseMonitorItem>()>;

// One item kind, described once: what the items file stores, what the
// operator sees, and how to make one. The list, the explorer, the report and
// the item editor all read it from here.
struct TItemKind {
  std::uint8_t Code = 0;  // the stored "ServiceType"; each kind's class holds it as KindCode
  std::string Name;       // "HTTP", "HTTPS", "FTP", "SMTP", "POP3", "PING", "DNS", "Database"
  // The port a new item of the kind checks, for kinds whose port is a
  // setting of the item (FTP, SMTP, POP3); the others have none.
  std::optional<std::int32_t> DefaultPort;
  // What Host holds, as the list's hint names it ("URL", "Server", ...).
  std::string HostLabel;
  // Whether Host names a server the explorer lists (a connection string
  // names none).
  bool HasServer = true;
  TMonitorItemCreator Create;
};
using TItemKindPtr = std::shared_ptr<const TItemKind>;

// Registers (or replaces) the kind of code `kind.Code`.
void RegisterItemKind(TItemKind kind);
// The kind registered for a stored "ServiceType" value; nullptr when none is.
TItemKindPtr FindItemKind(int serviceType);
// Every registered kind, in code order (the order of the add-item menu and
// the explorer).
std::vector<TItemKindPtr> RegisteredItemKinds();
// A new, stopped item of that kind with empty settings; nullptr for a kind
// nobody registered.
std::shared_ptr<TbaseMonitorItem> CreateMonitorItem(std::uint8_t serviceType);
// Whether a kind is registered for the stored "ServiceType" value.
bool IsKnownItemKind(int serviceType);

// ---- Loading one item -----------------------------------------------------------
// Builds the item of section `sectionName` exactly as loading the items file
// does: "ServiceType" (default 0) picks the kind, Name is the section name,
// LoadFromIni reads the keys. Raises std::runtime_error
// "Item "NAME" has an unknown ServiceType N" for a kind nobody registered.
std::shared_ptr<TbaseMonitorItem> LoadMonitorItem(TCustomIniFile& ini,
                                                  const std::string& sectionName);
// The stored section name that `name` designates, comparing ASCII letters
// without regard to case; the first such section in file order wins. Empty
// when there is none.
std::string FindItemSection(const TCustomIniFile& ini, std::string_view name);
// FindItemSection + LoadMonitorItem; nullptr when no section has that name.
std::shared_ptr<TbaseMonitorItem> LoadMonitorItemByName(TCustomIniFile& ini,
                                                        std::string_view name);

// ---- The collection -----------------------------------------------------------------
class TMonitorItems {
 public:
  using ItemPtr = std::shared_ptr<TbaseMonitorItem>;

  // `options`: the options store every item taken in reads (its proxy
  // settings); it outlives the collection. Null leaves the items' own.
  explicit TMonitorItems(const TCustomIniFile* options = nullptr);

  // Appends the item, which from now on reads the collection's options
  // store; returns its position.
  int Add(ItemPtr item);
  // Takes the item out of the collection and hands it back (nullptr when it
  // is not in it). A running thread keeps it alive until the thread ends.
  ItemPtr Extract(const TbaseMonitorItem* item);
  const ItemPtr& Items(int index) const;
  int Count() const;
  // Index of the item, or -1.
  int IndexOf(const TbaseMonitorItem* item) const;
  void PauseAll();   // Pause on every item, in order
  void ResumeAll();  // Resume on every item, in order
  void StopAll();    // Stop on every item (program exit)
  // Makes the collection hold exactly `items`, in this order, and publishes
  // the list once. Starts and stops nothing (see ReconcileItems).
  void Assign(std::vector<ItemPtr> items);

  // Publishes the list to `published` now and after every later change
  // (Add and Extract, and so Replace and Remove; LoadAll once at its end),
  // for readers on other threads. nullptr stops publishing.
  void PublishTo(std::shared_ptr<TPublishedItems> published);

  // Loads every section of `ini` in file order: kind, name, `connect` (to
  // attach the item's events), LoadFromIni, Add, Start when RunOnStartUp.
  // A section of an unknown kind is skipped with a line on `errors`; an item
  // whose start fails (no thread can be created) stays stopped, with a line
  // "Item "NAME" not started: REASON" on `errors`.
  void LoadAll(TCustomIniFile& ini, const std::function<void(TbaseMonitorItem&)>& connect,
               std::ostream& errors);

  // Replaces `oldItem` by `newItem` (the editor's OK on an existing item):
  // erase the old section and write the file, stop the old item, delete the
  // old log file when the name changed, take the old item out, then add the
  // new one, save it (its section goes to the end of the file) and start it
  // when RunOnStartUp is set. Errors of writing the file reach the caller.
  void Replace(TCustomIniFile& ini, const TbaseMonitorItem* oldItem, ItemPtr newItem);
  // Removes an item (delete command): erase its section and write the file,
  // stop it, take it out, delete its log file.
  void Remove(TCustomIniFile& ini, const TbaseMonitorItem* item);

 private:
  void Republish();

  const TCustomIniFile* FOptions = nullptr;
  std::vector<ItemPtr> FItems;
  std::shared_ptr<TPublishedItems> FPublished;
  bool FPublishHeld = false;  // LoadAll publishes once, at its end
};

// Starts `item`. When it cannot start (no thread can be created now) it
// stays stopped and "Item "NAME" not started: REASON" goes to `errors`.
void StartItemOrReport(TbaseMonitorItem& item, std::ostream& errors);

// Deletes the log file of an item name, silently (an unsafe name has none).
void DeleteItemLogFile(const std::string& itemName);
