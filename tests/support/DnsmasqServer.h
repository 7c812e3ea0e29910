#pragma once
// dnsmasq as a foreground child with its own configuration (no resolv.conf,
// no /etc/hosts), listening only on one loopback address and port. It is
// authoritative for the zone example.test and serves:
//   www.example.test     A      192.0.2.1 and 192.0.2.2
//   web.example.test     CNAME  www.example.test
//   example.test         NS     ns1.example.test
//   example.test         MX     10 mail.example.test
//   example.test         SOA    ns1.example.test hostmaster.example.test
//                               serial 2026121301, refresh 7200, retry 1800,
//                               expire 1209600
//   example.test         TXT    "v=spf1 -all" "second string"
//   10.2.0.192.in-addr.arpa  PTR  host10.example.test
// Port 53 of 127.0.0.2 is the default, since the DNS item always asks port
// 53; tests using it carry "// ctest-resource-lock: dns53".

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

struct DnsmasqOptions {
  std::string Address = "127.0.0.2";
  int Port = 53;
};

class DnsmasqServer {
 public:
  // Starts dnsmasq and waits until it answers; raises std::runtime_error
  // with dnsmasq's output when it does not come up.
  explicit DnsmasqServer(DnsmasqOptions options = {});
  ~DnsmasqServer();
  DnsmasqServer(const DnsmasqServer&) = delete;
  DnsmasqServer& operator=(const DnsmasqServer&) = delete;

  const std::string& Address() const { return Options_.Address; }
  int Port() const { return Options_.Port; }
  // dnsmasq's output so far, including one "query[TYPE] NAME" line per query.
  std::string Log() const;

 private:
  DnsmasqOptions Options_;
  TempDir Dir_{"ostravue-dnsmasq"};
  std::unique_ptr<ChildProcess> Process_;
};

}  // namespace testsupport
