#pragma once
// DNS over UDP (RFC 1035): one question, one datagram, one answer.
//
// ldns builds the query and parses the answer; this client only sends the
// datagram and waits for the answer within the time-out. A silent server
// (or an answer of at most 4 bytes) gives no records and no error, as the
// DNS check expects; a malformed answer, a foreign identifier or a non-zero
// response code raise NetError naming the problem.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/NetError.h"

namespace net {

// DNS type codes of the questions the DNS check can ask.
enum class DnsType : std::uint16_t {
  A = 1, NS = 2, CNAME = 5, SOA = 6, PTR = 12, HINFO = 13, MINFO = 14, MX = 15, TXT = 16,
};

struct DnsSoa {
  std::string MName;  // primary server
  std::string RName;  // responsible mailbox
  std::uint32_t Serial = 0, Refresh = 0, Retry = 0, Expire = 0, Minimum = 0;
};

// One resource record. Which fields are filled depends on Type; a record of
// any other type keeps only its Type.
struct DnsRecord {
  std::uint16_t Type = 0;
  std::string Address;                // A: dotted decimal
  std::string HostName;               // NS, CNAME, PTR; MX exchange
  std::uint16_t Preference = 0;       // MX
  DnsSoa Soa;                         // SOA
  std::string Cpu, Os;                // HINFO
  std::string RMailbox, EMailbox;     // MINFO
  std::vector<std::string> Texts;     // TXT
};

struct DnsAnswer {
  // Answer, authority and additional sections, in that order.
  std::vector<DnsRecord> Records;
  bool Truncated = false;  // the server set TC: the records may be incomplete
};

inline constexpr std::size_t kDnsMaxAnswer = 8192;

// The name to ask for a PTR question: a name that does not already contain
// "IN-ADDR" or "IP6.INT" (in any case) is taken to be an address, so
// 192.0.2.10 becomes 10.2.0.192.in-addr.arpa.
std::string PtrQuestionName(const std::string& name);

// The query datagram: identifier, recursion desired, one question in class IN.
std::vector<std::uint8_t> BuildDnsQuery(const std::string& name, DnsType type,
                                        std::uint16_t identifier);

// Parses one answer datagram to the query with `identifier`. At most 4 bytes
// count as no answer; shorter than the 12-byte header, a foreign identifier,
// a non-zero response code or a malformed message raise NetError.
DnsAnswer ParseDnsAnswer(std::span<const std::uint8_t> datagram, std::uint16_t identifier);

// "Name error: the domain name does not exist (NXDOMAIN)", ...
std::string DnsRcodeText(int rcode);

class HostResolver;

class DnsClient {
 public:
  // The server's name is looked up with `resolver` (one of its own for each
  // lookup when null); lookup and answer share the one time-out.
  DnsClient(std::string server, int port = 53,
            std::chrono::milliseconds timeout = std::chrono::seconds(5),
            std::shared_ptr<HostResolver> resolver = nullptr);
  // Asks the question and returns the parsed answer (no records when the
  // server stays silent). A server name with several addresses is asked at
  // each in turn until one answers: each gets an equal share of the time
  // left, and one that refuses at once leaves its share to the next. Only
  // when every address refused is that an error.
  DnsAnswer Resolve(const std::string& name, DnsType type);

 private:
  std::string Server_;
  int Port_;
  std::chrono::milliseconds Timeout_;
  std::shared_ptr<HostResolver> Resolver_;
};

}  // namespace net
