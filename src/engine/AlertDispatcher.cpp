#include "engine/AlertDispatcher.h"

#include <mutex>
#include <utility>

namespace {

class TSilentDispatcher : public TAlertDispatcher {
 public:
  void Notify(const TstatusInfo&) override {}
};

std::mutex FactoryMutex;
TAlertDispatcherFactory& Factory() {
  static TAlertDispatcherFactory factory;
  return factory;
}

}  // namespace

void SetAlertDispatcherFactory(TAlertDispatcherFactory factory) {
  std::lock_guard lock(FactoryMutex);
  Factory() = std::move(factory);
}

std::unique_ptr<TAlertDispatcher> CreateAlertDispatcher(TbaseMonitorItem& item) {
  TAlertDispatcherFactory factory;
  {
    std::lock_guard lock(FactoryMutex);
    factory = Factory();
  }
  std::unique_ptr<TAlertDispatcher> dispatcher;
  if (factory) dispatcher = factory(item);
  if (!dispatcher) dispatcher = std::make_unique<TSilentDispatcher>();
  return dispatcher;
}
