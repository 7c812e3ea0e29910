#pragma once
// PING item (kind 5): one ICMP echo request per check, reported in the
// familiar one-line form of a ping tool.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "net/HostResolver.h"
#include "net/IcmpEcho.h"

class TPingMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 5;  // the stored "ServiceType"
  TPingMonitorItem();

  std::int32_t ReceiveTimeout = 0;  // seconds, "ping_ReceiveTimeout"
  // Which ICMP socket to use; tests pin one, items take whatever is allowed.
  net::IcmpSocketChoice SocketChoice = net::IcmpSocketChoice::Auto;

  // Looks up Host for every check of this item, so that a system resolver
  // that hangs holds at most one lookup of the item (tests put in a lookup
  // of their own).
  std::shared_ptr<net::HostResolver> Resolver = std::make_shared<net::HostResolver>();

  void CheckService() override;
  void PrepareClient() override;
  void ReleaseClient() override;
  void SaveToIni(TCustomIniFile& ini) override;
  void LoadFromIni(TCustomIniFile& ini) override;

 private:
  std::unique_ptr<net::IcmpEchoClient> Client;
};

// "72 bytes from 127.0.0.1: icmp_seq=3489 ttl=64 time<1 ms" (or "time=24 ms").
std::string FormatPingLine(const net::PingReply& reply);
