#pragma once
// The alert dispatcher of one run of an item. The engine only knows this
// interface; the alerts layer implements it (TNotificator) and start-up
// installs a factory for it. Until then every run gets a dispatcher that does
// nothing.
//
// Start creates one dispatcher per run, bound to its item; the run's monitor
// thread calls Notify after each recorded check and destroys the dispatcher
// when the run ends, before it lets go of the item. Notify runs on the monitor
// thread with the result just recorded, and may read the item's settings
// freely.

#include <functional>
#include <memory>

class TbaseMonitorItem;
struct TstatusInfo;

class TAlertDispatcher {
 public:
  virtual ~TAlertDispatcher() = default;
  virtual void Notify(const TstatusInfo& result) = 0;
};

using TAlertDispatcherFactory =
    std::function<std::unique_ptr<TAlertDispatcher>(TbaseMonitorItem& item)>;

// Sets the factory used by every later Start; an empty function restores the
// default (a dispatcher that does nothing). Set it at start-up, before items
// start.
void SetAlertDispatcherFactory(TAlertDispatcherFactory factory);
// A new dispatcher for `item` from the current factory (never null).
std::unique_ptr<TAlertDispatcher> CreateAlertDispatcher(TbaseMonitorItem& item);
