/*
 * Implements the PING item. PrepareClient builds an ICMP echo client for Host with the clamped
 * receive time-out. CheckService sends one echo and reports it as a ping-style line, and it fails
 * with a logic error when PrepareClient has not run.
 */
#include "checks/UnitPingMonitorItem.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "checks/CheckOutcome.h"
#include "checks/TimeoutSetting.h"

namespace {

constexpr std::int32_t DefaultTimeoutSeconds = 5;

}  // namespace

TPingMonitorItem::TPingMonitorItem() { ServiceType = KindCode; }

std::string FormatPingLine(const net::PingReply& reply) {
  // Under a millisecond the number is left out: "time<1 ms".
  std::string time = reply.RoundTripMs >= 1 ? fmt::format("={}", reply.RoundTripMs) : "<1";
  return fmt::format("{} bytes from {}: icmp_seq={} ttl={} time{} ms", reply.BytesReceived,
                     reply.FromAddress, reply.Sequence, reply.Ttl, time);
}

void TPingMonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "PING", [&] {
    if (!Client) throw std::logic_error("The ping client was not prepared");
    net::PingReply reply = Client->Ping();
    CurrentResult.Status = 0;
    // A reply of zero or fewer bytes counts as no answer; RunCheckExchange replaces the status 0
    // set just before with 1.
    if (reply.BytesReceived <= 0) throw std::runtime_error("PING Failed");
    CurrentResult.Description = FormatPingLine(reply);
  });
}

void TPingMonitorItem::PrepareClient() {
  Client = std::make_unique<net::IcmpEchoClient>(
      Host, TimeoutSetting(ReceiveTimeout, DefaultTimeoutSeconds), SocketChoice, Resolver);
}

void TPingMonitorItem::ReleaseClient() { Client.reset(); }

void TPingMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  ini.WriteInteger(Name, "ping_ReceiveTimeout", ReceiveTimeout);
  ini.UpdateFile();
}

void TPingMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  // A missing key loads 5 seconds; a stored value below 1 is replaced only when PrepareClient
  // clamps it.
  ReceiveTimeout = ini.ReadInteger(Name, "ping_ReceiveTimeout", DefaultTimeoutSeconds);
}
