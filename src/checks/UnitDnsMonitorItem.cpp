/*
 * Implements the DNS item. PrepareClient builds a client aimed at port 53 of Host. CheckService
 * resolves DomainName for QueryType, renders the records into one string and searches it for
 * Keyword. The query type is stored as an index into a fixed table, converted both ways by
 * DnsTypeFromIndex and DnsTypeIndex. CheckService fails with a logic error, rather than building
 * the client, when PrepareClient has not run.
 */
#include "checks/UnitDnsMonitorItem.h"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <stdexcept>

#include "checks/CheckOutcome.h"
#include "checks/TimeoutSetting.h"

namespace {

using net::DnsType;

// The position in this table is the stored index, so reordering or inserting entries changes what
// existing files mean.
constexpr std::array<DnsType, 9> kQueryTypes = {
    DnsType::A,   DnsType::NS,    DnsType::MX,    DnsType::CNAME, DnsType::SOA,
    DnsType::PTR, DnsType::HINFO, DnsType::MINFO, DnsType::TXT,
};

constexpr int kDnsPort = 53;
constexpr std::int32_t kDefaultTimeoutSeconds = 5;

// Each duration shows both raw seconds and DnsDurationText; for example, Refresh 3600 reads "3600
// (1hour)".
std::string RenderSoa(const net::DnsSoa& soa) {
  return fmt::format(
      "Primary Domain Server = {}\r\n"
      "ResponsiblePersion mail = {}\r\n"
      "Serial = {}\r\n"
      "Refresh = {} ({})\r\n"
      "Retry = {} ({})\r\n"
      "Expire = {} ({})\r\n"
      "default TTL = {} ({})",
      soa.MName, soa.RName, soa.Serial, soa.Refresh, DnsDurationText(soa.Refresh), soa.Retry,
      DnsDurationText(soa.Retry), soa.Expire, DnsDurationText(soa.Expire), soa.Minimum,
      DnsDurationText(soa.Minimum));
}

}  // namespace

net::DnsType DnsTypeFromIndex(int index) {
  // A negative index, or one of 9 and above, falls back to A at index 0.
  return index >= 0 && index < static_cast<int>(kQueryTypes.size()) ? kQueryTypes[index]
                                                                    : DnsType::A;
}

int DnsTypeIndex(net::DnsType type) {
  for (std::size_t i = 0; i < kQueryTypes.size(); ++i) {
    if (kQueryTypes[i] == type) return static_cast<int>(i);
  }
  // A type missing from the table is stored as 0, so it reloads as A.
  return 0;
}

std::string DnsDurationText(std::uint32_t seconds) {
  std::string text;
  // Each unit is the remainder left by the larger one: 90061 seconds gives "1day1hour1min1sec",
  // and zero parts are skipped.
  if (seconds / 86400 > 0) text += fmt::format("{}day", seconds / 86400);
  if (seconds / 3600 % 24 > 0) text += fmt::format("{}hour", seconds / 3600 % 24);
  if (seconds / 60 % 60 > 0) text += fmt::format("{}min", seconds / 60 % 60);
  if (seconds % 60 > 0) text += fmt::format("{}sec", seconds % 60);
  return text;
}

std::string RenderDnsRecord(const net::DnsRecord& record) {
  // The numeric type is cast to DnsType; any value not among the listed cases leaves the switch
  // and gives the empty result.
  switch (static_cast<DnsType>(record.Type)) {
    case DnsType::A:
      return record.Address;
    case DnsType::NS:
    case DnsType::CNAME:
    case DnsType::PTR:
    case DnsType::MX:  // the exchange only, no preference
      return record.HostName;
    case DnsType::MINFO:
      return record.RMailbox;
    case DnsType::TXT: {
      std::string text;
      // Every text string is followed by CRLF, the last one included.
      for (const auto& part : record.Texts) text += part + "\r\n";
      return text;
    }
    case DnsType::HINFO:
      return "CPU =" + record.Cpu + "; OS= " + record.Os;
    case DnsType::SOA:
      return RenderSoa(record.Soa);
  }
  return {};  // AAAA, WKS and every other type add nothing
}

std::string RenderDnsAnswer(const net::DnsAnswer& answer) {
  std::string text;
  for (const auto& record : answer.Records) text += RenderDnsRecord(record);
  return text;
}

TDnsMonitorItem::TDnsMonitorItem() { ServiceType = KindCode; }

// The question always goes out as one UDP datagram, which a SOCKS proxy
// does not carry for us, so the proxy settings are read (base behaviour)
// but the server is asked directly.
void TDnsMonitorItem::SetUpProxy() { TbaseMonitorItem::SetUpProxy(); }

void TDnsMonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "DNS", [&] {
    if (!Client) throw std::logic_error("The DNS client was not prepared");
    net::DnsAnswer answer = Client->Resolve(DomainName, QueryType);
    std::string text = RenderDnsAnswer(answer);
    // Success is recorded before the keyword test; a thrown miss is turned back into status 1 by
    // RunCheckExchange.
    CurrentResult.Status = 0;
    CurrentResult.Description = "Keyword found";
    // An empty keyword never occurs, so it always fails. The first line
    // stays the fixed text that alerts and log readers look for; why the
    // records may be incomplete goes on a line of its own.
    if (Keyword.empty() || text.find(Keyword) == std::string::npos) {
      throw std::runtime_error(answer.Truncated
                                   ? "keyword not found\r\n(the server truncated its answer)"
                                   : "keyword not found");
    }
  });
}

// The client captures the current Host and ReceiveTimeout, so later edits take effect only after
// the next PrepareClient.
void TDnsMonitorItem::PrepareClient() {
  Client = std::make_unique<net::DnsClient>(
      Host, kDnsPort, TimeoutSetting(ReceiveTimeout, kDefaultTimeoutSeconds), Resolver);
}

void TDnsMonitorItem::ReleaseClient() { Client.reset(); }

void TDnsMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  ini.WriteString(Name, "dns_DomainName", DomainName);
  ini.WriteInteger(Name, "dns_QueryType", DnsTypeIndex(QueryType));
  ini.WriteString(Name, "dns_Keyword", Keyword);
  ini.WriteInteger(Name, "dns_ReceiveTimeout", ReceiveTimeout);
  ini.UpdateFile();
}

void TDnsMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  DomainName = ini.ReadString(Name, "dns_DomainName", "");
  // The file holds the table index, not the record type's own numeric value.
  QueryType = DnsTypeFromIndex(ini.ReadInteger(Name, "dns_QueryType", 0));
  Keyword = ini.ReadString(Name, "dns_Keyword", "");
  ReceiveTimeout = ini.ReadInteger(Name, "dns_ReceiveTimeout", kDefaultTimeoutSeconds);
}
