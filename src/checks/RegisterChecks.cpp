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

#include <memory>
#include <string>
#include <utility>

namespace {

// The table entry of a kind: its code (and its default port, where the kind
// has one) from its class, the texts from the registration line.
template <typename TKind>
TItemKind Kind(std::string name, std::string hostLabel, bool hasServer = true) {
  TItemKind kind;
  kind.Code = TKind::KindCode;
  kind.Name = std::move(name);
  if constexpr (requires { TKind::DefaultPort; }) kind.DefaultPort = TKind::DefaultPort;
  kind.HostLabel = std::move(hostLabel);
  kind.HasServer = hasServer;
  kind.Create = [] { return std::make_shared<TKind>(); };
  return kind;
}

}  // namespace

void RegisterAllChecks() {
  // One line per item kind: its class, its name, what its Host holds.
  RegisterItemKind(Kind<ThttpMonitorItem>("HTTP", "URL"));
  RegisterItemKind(Kind<ThttpsMonitorItem>("HTTPS", "URL"));
  RegisterItemKind(Kind<TftpMonitorItem>("FTP", "Server"));
  RegisterItemKind(Kind<TSMTPMonitorItem>("SMTP", "Server"));
  RegisterItemKind(Kind<TPop3MonitorItem>("POP3", "Server"));
  RegisterItemKind(Kind<TPingMonitorItem>("PING", "Target"));
  RegisterItemKind(Kind<TDnsMonitorItem>("DNS", "DNS Server"));
  // A connection string names no server for the explorer's server list.
  RegisterItemKind(Kind<TdbMonitorItem>("Database", "Connection String", false));
}
