// Arbitrary datagrams as DNS answers: parsing must never crash, and every
// parsed answer must render.

#include <cstddef>
#include <cstdint>
#include <span>

#include "checks/UnitDnsMonitorItem.h"
#include "net/DnsClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Take the identifier from the datagram itself, so most inputs get past
  // the identifier test into the record parsing.
  std::uint16_t identifier = size >= 2 ? static_cast<std::uint16_t>((data[0] << 8) | data[1]) : 0;
  try {
    net::DnsAnswer answer = net::ParseDnsAnswer(std::span(data, size), identifier);
    std::string text = RenderDnsAnswer(answer);
    (void)text.find("keyword");
  } catch (const net::NetError&) {
  }
  return 0;
}
