#include "checks/RegisterChecks.h"

#include "engine/UnitMonitorItems.h"

void RegisterAllChecks() {
  // One line per item kind: RegisterItemKind(CODE, [] { return std::make_shared<TKind>(); });
}
