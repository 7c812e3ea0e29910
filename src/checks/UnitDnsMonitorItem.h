#pragma once
// DNS item (kind 6): asks the DNS server in Host one question, renders every
// record of the answer, authority and additional sections as text and
// passes when that text contains the keyword (case-sensitive).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "net/HostResolver.h"
#include "net/DnsClient.h"

class TDnsMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 6;  // the stored "ServiceType"
  TDnsMonitorItem();

  std::string DomainName;                      // "dns_DomainName"
  net::DnsType QueryType = net::DnsType::A;    // "dns_QueryType", stored as its index
  std::string Keyword;                         // "dns_Keyword"
  std::int32_t ReceiveTimeout = 0;             // seconds, "dns_ReceiveTimeout"

  // Looks up Host for every check of this item, so that a system resolver
  // that hangs holds at most one lookup of the item (tests put in a lookup
  // of their own).
  std::shared_ptr<net::HostResolver> Resolver = std::make_shared<net::HostResolver>();

  void SetUpProxy() override;
  void CheckService() override;
  void PrepareClient() override;
  void ReleaseClient() override;
  void SaveToIni(TCustomIniFile& ini) override;
  void LoadFromIni(TCustomIniFile& ini) override;

 private:
  std::unique_ptr<net::DnsClient> Client;
};

// The stored index 0-8 <-> record type: A NS MX CNAME SOA PTR HINFO MINFO TXT.
// An index outside 0-8 (only a hand-edited file holds one) reads as A.
net::DnsType DnsTypeFromIndex(int index);
int DnsTypeIndex(net::DnsType type);

// "1day1hour1min1sec"; 0 gives an empty text.
std::string DnsDurationText(std::uint32_t seconds);
// The text of one record as the keyword test sees it.
std::string RenderDnsRecord(const net::DnsRecord& record);
// All records, joined with nothing between them.
std::string RenderDnsAnswer(const net::DnsAnswer& answer);
