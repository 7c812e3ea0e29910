// Building the DNS query and reading the answer, both through ldns. Pure
// functions: the UDP exchange is in DnsClient.cpp.

#include <arpa/inet.h>
#include <fmt/format.h>
#include <ldns/ldns.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "net/DnsClient.h"
#include "platform/TextUtil.h"

namespace net {
namespace {

// These deleters free ldns packets and rdfs on every path, including the throws in BuildDnsQuery
// and ParseDnsAnswer.
struct PktFree {
  void operator()(ldns_pkt* p) const { ldns_pkt_free(p); }
};
struct RdfFree {
  void operator()(ldns_rdf* r) const { ldns_rdf_deep_free(r); }
};
using PktPtr = std::unique_ptr<ldns_pkt, PktFree>;
using RdfPtr = std::unique_ptr<ldns_rdf, RdfFree>;

// The text from ldns_rdf2str is heap memory freed here after copying; a null result gives an empty
// string.
std::string RdfText(const ldns_rdf* rdf) {
  char* text = ldns_rdf2str(rdf);
  if (text == nullptr) return {};
  std::string result(text);
  std::free(text);
  return result;
}

// A domain name without the trailing dot ("." stays for the root).
std::string NameText(const ldns_rdf* rdf) {
  std::string name = RdfText(rdf);
  // The size check keeps the root "." intact, while "example.com." becomes "example.com".
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  return name;
}

// The bytes of a character-string field (HINFO, TXT), without quoting.
std::string StringText(const ldns_rdf* rdf) {
  std::size_t size = ldns_rdf_size(rdf);
  const std::uint8_t* data = ldns_rdf_data(rdf);
  if (size == 0) return {};
  // The first byte is the character-string's length, capped at the bytes present: a length byte of
  // 10 in a 4-byte field yields the 3 bytes that follow.
  std::size_t length = std::min<std::size_t>(data[0], size - 1);
  return std::string(reinterpret_cast<const char*>(data + 1), length);
}

const ldns_rdf* Field(const ldns_rr* rr, std::size_t index) {
  // A missing field gives null, so a record shorter than its type expects is filled only where
  // fields exist.
  return index < ldns_rr_rd_count(rr) ? ldns_rr_rdf(rr, index) : nullptr;
}

void FillSoa(const ldns_rr* rr, DnsSoa& soa) {
  // An SOA with fewer than seven fields stays all empty and zero rather than partly filled.
  if (ldns_rr_rd_count(rr) < 7) return;
  soa.MName = NameText(Field(rr, 0));
  soa.RName = NameText(Field(rr, 1));
  soa.Serial = ldns_rdf2native_int32(Field(rr, 2));
  soa.Refresh = ldns_rdf2native_int32(Field(rr, 3));
  soa.Retry = ldns_rdf2native_int32(Field(rr, 4));
  soa.Expire = ldns_rdf2native_int32(Field(rr, 5));
  soa.Minimum = ldns_rdf2native_int32(Field(rr, 6));
}

DnsRecord ToRecord(const ldns_rr* rr) {
  DnsRecord record;
  record.Type = static_cast<std::uint16_t>(ldns_rr_get_type(rr));
  const ldns_rdf* first = Field(rr, 0);
  const ldns_rdf* second = Field(rr, 1);
  // A type not among these cases, such as AAAA, keeps only its Type.
  switch (static_cast<DnsType>(record.Type)) {
    case DnsType::A:
      if (first != nullptr) record.Address = RdfText(first);
      break;
    case DnsType::NS:
    case DnsType::CNAME:
    case DnsType::PTR:
      if (first != nullptr) record.HostName = NameText(first);
      break;
    case DnsType::MX:
      if (first != nullptr && second != nullptr) {
        // MX carries the preference first and the exchange name second.
        record.Preference = ldns_rdf2native_int16(first);
        record.HostName = NameText(second);
      }
      break;
    case DnsType::SOA:
      FillSoa(rr, record.Soa);
      break;
    case DnsType::HINFO:
      if (first != nullptr && second != nullptr) {
        record.Cpu = StringText(first);
        record.Os = StringText(second);
      }
      break;
    case DnsType::MINFO:
      if (first != nullptr && second != nullptr) {
        record.RMailbox = NameText(first);
        record.EMailbox = NameText(second);
      }
      break;
    case DnsType::TXT:
      // Each field of a TXT record is one character-string, so a record holding "a" and "b" gives
      // two Texts.
      for (std::size_t i = 0; i < ldns_rr_rd_count(rr); ++i) {
        record.Texts.push_back(StringText(ldns_rr_rdf(rr, i)));
      }
      break;
  }
  return record;
}

void AppendSection(const ldns_rr_list* list, std::vector<DnsRecord>& records) {
  // A null section counts as empty.
  for (std::size_t i = 0; list != nullptr && i < ldns_rr_list_rr_count(list); ++i) {
    records.push_back(ToRecord(ldns_rr_list_rr(list, i)));
  }
}

}  // namespace

std::string PtrQuestionName(const std::string& name) {
  // A name already in reverse form is asked as given; the test ignores case, so "in-addr.arpa"
  // also matches.
  if (ContainsNoCaseAscii(name, "IN-ADDR") || ContainsNoCaseAscii(name, "IP6.INT")) return name;
  // IPv4 is tried before IPv6; text that parses as neither address is asked unchanged.
  for (auto type : {LDNS_RDF_TYPE_A, LDNS_RDF_TYPE_AAAA}) {
    RdfPtr address(ldns_rdf_new_frm_str(type, name.c_str()));
    if (!address) continue;
    RdfPtr reversed(ldns_rdf_address_reverse(address.get()));
    // The reversed name comes with a trailing dot, which NameText removes.
    if (reversed) return NameText(reversed.get());
  }
  return name;
}

std::vector<std::uint8_t> BuildDnsQuery(const std::string& name, DnsType type,
                                        std::uint16_t identifier) {
  std::string asked = type == DnsType::PTR ? PtrQuestionName(name) : name;
  ldns_rdf* owner = ldns_dname_new_frm_str(asked.c_str());
  if (owner == nullptr) {
    // The error names the name actually asked, which for PTR is the reversed form.
    throw NetError(fmt::format("\"{}\" is not a valid domain name", asked));
  }
  // LDNS_RD sets recursion desired, and the class is always IN.
  PktPtr query(ldns_pkt_query_new(owner, static_cast<ldns_rr_type>(type), LDNS_RR_CLASS_IN,
                                  LDNS_RD));
  if (!query) throw NetError("Cannot build the DNS query for \"" + asked + "\"");
  // The random identifier replaces the one ldns chose, so ParseDnsAnswer can match the answer to
  // this query.
  ldns_pkt_set_id(query.get(), identifier);
  std::uint8_t* wire = nullptr;
  std::size_t size = 0;
  if (ldns_pkt2wire(&wire, query.get(), &size) != LDNS_STATUS_OK || wire == nullptr) {
    throw NetError("Cannot build the DNS query for \"" + asked + "\"");
  }
  // The wire buffer comes from ldns and is freed once copied.
  std::vector<std::uint8_t> datagram(wire, wire + size);
  std::free(wire);
  return datagram;
}

DnsAnswer ParseDnsAnswer(std::span<const std::uint8_t> datagram, std::uint16_t identifier) {
  DnsAnswer answer;
  // Answers of 0 to 4 bytes count as no answer, while 5 to 11 bytes are too short for the header
  // and raise.
  if (datagram.size() <= 4) return answer;
  if (datagram.size() < 12) {
    throw NetError(fmt::format("DNS answer too short: {} bytes, less than the 12-byte header",
                               datagram.size()));
  }
  ldns_pkt* raw = nullptr;
  ldns_status status = ldns_wire2pkt(&raw, datagram.data(), datagram.size());
  // The packet is wrapped before the status check, so anything ldns built is freed even when it
  // reports failure.
  PktPtr packet(raw);
  if (status != LDNS_STATUS_OK || !packet) {
    throw NetError(fmt::format("Malformed DNS answer ({} bytes): {}", datagram.size(),
                               ldns_get_errorstr_by_id(status)));
  }
  if (ldns_pkt_id(packet.get()) != identifier) {
    throw NetError(fmt::format("DNS answer has identifier {}, but the query had {}",
                               ldns_pkt_id(packet.get()), identifier));
  }
  int rcode = ldns_pkt_get_rcode(packet.get());
  // Any non-zero rcode, NXDOMAIN included, raises instead of giving an empty answer, so the caller
  // sees the reason.
  if (rcode != 0) throw NetError(DnsRcodeText(rcode));
  // TC is only reported: the records received are still returned, and no retry is made here.
  answer.Truncated = ldns_pkt_tc(packet.get());
  // Records from all three sections go into one list, so the section a record came from is not
  // kept.
  AppendSection(ldns_pkt_answer(packet.get()), answer.Records);
  AppendSection(ldns_pkt_authority(packet.get()), answer.Records);
  AppendSection(ldns_pkt_additional(packet.get()), answer.Records);
  return answer;
}

std::string DnsRcodeText(int rcode) {
  // Codes 1 to 5 get a sentence each; any other code, such as 9, is shown only as its number.
  switch (rcode) {
    case 1: return "Format error: the DNS server could not read the query (FORMERR)";
    case 2: return "Server failure: the DNS server could not answer (SERVFAIL)";
    case 3: return "Name error: the domain name does not exist (NXDOMAIN)";
    case 4: return "Not implemented: the DNS server does not support this query (NOTIMP)";
    case 5: return "Refused: the DNS server refuses to answer (REFUSED)";
    default: return fmt::format("The DNS server answered with response code {}", rcode);
  }
}

}  // namespace net
