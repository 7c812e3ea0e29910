/*
 * Runs a UDP DNS responder on its own thread that answers each query with whatever the test last
 * stored in Reply_. The constructor binds the socket and reads back the port before it starts the
 * thread. Serve loops on poll and recvfrom and hands each datagram to BuildReply, which records
 * the question and builds the answer with ldns under Mutex_, the same lock that SetReply and
 * Questions take. The destructor sets Stop_ and joins before closing the socket, so the thread
 * never uses a closed descriptor.
 */
#include "support/ScriptedDnsServer.h"

#include <arpa/inet.h>
#include <ldns/ldns.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {
namespace {

void PushRecords(ldns_pkt* packet, ldns_pkt_section section, const std::vector<std::string>& texts) {
  for (const auto& text : texts) {
    ldns_rr* rr = nullptr;
    // Each text is parsed with a default TTL of 300. A text ldns cannot parse is reported on
    // stderr and skipped, so the rest of the reply is still sent.
    if (ldns_rr_new_frm_str(&rr, text.c_str(), 300, nullptr, nullptr) != LDNS_STATUS_OK) {
      std::fprintf(stderr, "ScriptedDnsServer: bad record text, left out: %s\n", text.c_str());
      continue;
    }
    ldns_pkt_push_rr(packet, section, rr);
  }
}

std::string NameWithoutDot(const ldns_rdf* name) {
  char* text = ldns_rdf2str(name);
  // A null result from ldns becomes an empty name; the string ldns allocated is released with
  // free.
  std::string result = text != nullptr ? text : "";
  std::free(text);
  // This drops the trailing dot of an absolute name, e.g. "host.test." becomes "host.test", but
  // keeps the root name "." as it is.
  if (result.size() > 1 && result.back() == '.') result.pop_back();
  return result;
}

}  // namespace

ScriptedDnsServer::ScriptedDnsServer(std::string address, int port)
    : Address_(std::move(address)) {
  Fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, Address_.c_str(), &bound.sin_addr);
  if (Fd_ < 0 || ::bind(Fd_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
    throw std::runtime_error("ScriptedDnsServer: cannot bind " + Address_ + " port " +
                             std::to_string(port) + ": " + std::strerror(errno));
  }
  // With port 0 the kernel picks a free port, and getsockname reads the chosen one back into
  // Port_.
  socklen_t length = sizeof bound;
  ::getsockname(Fd_, reinterpret_cast<sockaddr*>(&bound), &length);
  Port_ = ntohs(bound.sin_port);
  // The thread is started last, once Fd_ and Port_ are set, since Serve reads Fd_ at once.
  Thread_ = std::thread([this] { Serve(); });
}

ScriptedDnsServer::~ScriptedDnsServer() {
  Stop_ = true;
  Thread_.join();
  ::close(Fd_);
}

void ScriptedDnsServer::SetReply(ScriptedDnsReply reply) {
  std::lock_guard lock(Mutex_);
  Reply_ = std::move(reply);
}

std::vector<ScriptedDnsQuestion> ScriptedDnsServer::Questions() const {
  std::lock_guard lock(Mutex_);
  return Questions_;
}

void ScriptedDnsServer::Serve() {
  std::vector<std::uint8_t> buffer(65536);
  // The 50 ms poll time-out lets the loop notice Stop_ within about that long even when no query
  // arrives. The 65536-byte buffer holds any UDP payload.
  while (!Stop_) {
    pollfd p{Fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    ssize_t n = ::recvfrom(Fd_, buffer.data(), buffer.size(), 0,
                           reinterpret_cast<sockaddr*>(&peer), &length);
    if (n <= 0) continue;
    std::vector<std::uint8_t> reply = BuildReply(buffer.data(), static_cast<std::size_t>(n));
    if (reply.empty()) continue;
    ::sendto(Fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), length);
  }
}

std::vector<std::uint8_t> ScriptedDnsServer::BuildReply(const std::uint8_t* data, std::size_t size) {
  ldns_pkt* query = nullptr;
  // A datagram that ldns cannot parse gets no reply and is not recorded.
  if (ldns_wire2pkt(&query, data, size) != LDNS_STATUS_OK) return {};
  std::lock_guard lock(Mutex_);
  ldns_rr* question = ldns_rr_list_rr(ldns_pkt_question(query), 0);
  if (question != nullptr) {
    // The question is recorded before the Silent check, so a silent server still lists what it was
    // asked.
    Questions_.push_back({NameWithoutDot(ldns_rr_owner(question)),
                          static_cast<int>(ldns_rr_get_type(question)),
                          static_cast<int>(ldns_rr_get_class(question)), ldns_pkt_rd(query)});
  }
  if (Reply_.Silent) {
    ldns_pkt_free(query);
    return {};
  }
  ldns_pkt* answer = ldns_pkt_new();
  // The cast wraps modulo 65536, e.g. query id 65535 with offset 1 gives 0; an offset of 0 echoes
  // the id unchanged.
  ldns_pkt_set_id(answer, static_cast<std::uint16_t>(ldns_pkt_id(query) + Reply_.IdentifierOffset));
  ldns_pkt_set_qr(answer, true);
  ldns_pkt_set_rd(answer, ldns_pkt_rd(query));
  ldns_pkt_set_ra(answer, true);
  ldns_pkt_set_tc(answer, Reply_.Truncated);
  ldns_pkt_set_rcode(answer, static_cast<std::uint8_t>(Reply_.Rcode));
  // The question is cloned because the query that owns it is freed on the next line.
  if (question != nullptr) ldns_pkt_push_rr(answer, LDNS_SECTION_QUESTION, ldns_rr_clone(question));
  ldns_pkt_free(query);
  PushRecords(answer, LDNS_SECTION_ANSWER, Reply_.Answer);
  PushRecords(answer, LDNS_SECTION_AUTHORITY, Reply_.Authority);
  PushRecords(answer, LDNS_SECTION_ADDITIONAL, Reply_.Additional);
  std::uint8_t* wire = nullptr;
  std::size_t wireSize = 0;
  ldns_pkt2wire(&wire, answer, &wireSize);
  ldns_pkt_free(answer);
  std::vector<std::uint8_t> bytes(wire, wire + wireSize);
  std::free(wire);
  // CutTo only ever shortens the datagram: a limit at or above the wire size leaves it whole.
  if (Reply_.CutTo && *Reply_.CutTo < bytes.size()) bytes.resize(*Reply_.CutTo);
  return bytes;
}

}  // namespace testsupport
