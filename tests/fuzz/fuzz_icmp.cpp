// Arbitrary packets to the ICMP reply matching, as a raw socket and as a
// datagram socket would hand them over.

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/IcmpEcho.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> packet(data, size);
  for (auto answer : {net::MatchRawAnswer(packet, 0x1234, net::kIcmpEchoSequence),
                      net::MatchIcmpMessage(packet, 0x1234, net::kIcmpEchoSequence)}) {
    if (answer.Kind != net::IcmpAnswerKind::Ignore) {
      (void)net::IcmpErrorText(answer.Type, answer.Code);
    }
  }
  (void)net::IcmpChecksum(packet);
  return 0;
}
