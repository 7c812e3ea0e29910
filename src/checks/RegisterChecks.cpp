#include "checks/RegisterChecks.h"

#include "checks/UnitDnsMonitorItem.h"
#include "checks/UnitPingMonitorItem.h"
#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitdbMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "checks/UnithttpMonitorItem.h"
#include "checks/UnithttpsMonitorItem.h"
#include "engine/UnitMonitorItems.h"

void RegisterAllChecks() {
  // One line per item kind: RegisterItemKind(CODE, [] { return std::make_shared<TKind>(); });
  RegisterItemKind(0, [] { return std::make_shared<ThttpMonitorItem>(); });
  RegisterItemKind(1, [] { return std::make_shared<ThttpsMonitorItem>(); });
  RegisterItemKind(2, [] { return std::make_shared<TftpMonitorItem>(); });
  RegisterItemKind(3, [] { return std::make_shared<TSMTPMonitorItem>(); });
  RegisterItemKind(4, [] { return std::make_shared<TPop3MonitorItem>(); });
  RegisterItemKind(5, [] { return std::make_shared<TPingMonitorItem>(); });
  RegisterItemKind(6, [] { return std::make_shared<TDnsMonitorItem>(); });
  RegisterItemKind(7, [] { return std::make_shared<TdbMonitorItem>(); });
}
