// Name lookups with a time-out: what a lookup gives, and how a resolver that
// the system leaves hanging keeps to one outstanding lookup. The lookups
// are played by FakeLookup, so no test depends on the machine's resolver.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>

#include "net/HostResolver.h"
#include "support/FakeLookup.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FakeLookup;

std::string ErrorOf(net::HostResolver& resolver, const std::string& host, net::Millis timeout) {
  try {
    resolver.Resolve(host, 80, timeout);
  } catch (const net::NetError& e) {
    return e.what();
  }
  return "(no error)";
}

std::vector<std::string> Texts(const std::vector<net::ResolvedAddress>& addresses) {
  std::vector<std::string> texts;
  for (const auto& a : addresses) texts.push_back(net::AddressText(a));
  return texts;
}

TEST(HostResolver, GivesTheAddressesInOrderOrTheLookupsError) {
  FakeLookup lookup({{"two.test", {"192.0.2.2", "192.0.2.1"}}});
  auto resolver = lookup.Resolver();
  const auto found = resolver->Resolve("two.test", 53, 1s);
  EXPECT_EQ(Texts(found), (std::vector<std::string>{"192.0.2.2", "192.0.2.1"}));
  EXPECT_EQ(ntohs(reinterpret_cast<const sockaddr_in*>(&found[0].Address)->sin_port), 53);
  EXPECT_EQ(ErrorOf(*resolver, "none.test", 1s), "Cannot resolve host \"none.test\": Name or service not known");
  // An address literal needs no lookup.
  EXPECT_EQ(Texts(resolver->Resolve("::1", 53, 1s)), (std::vector<std::string>{"::1"}));
  EXPECT_EQ(lookup.Calls(), 2);
}

TEST(HostResolver, AHungLookupHoldsTheResolverUntilItEnds) {
  FakeLookup lookup({{"slow.test", {"192.0.2.1"}}, {"next.test", {"192.0.2.9"}}});
  auto resolver = lookup.Resolver();
  lookup.Hang();
  EXPECT_EQ(ErrorOf(*resolver, "slow.test", 300ms), "Resolving host \"slow.test\" timed out after 300 ms");
  // The next check finds the lookup still out: it waits its own time-out
  // and fails, instead of leaving a second thread behind.
  EXPECT_EQ(ErrorOf(*resolver, "next.test", 300ms),
            "Cannot resolve host \"next.test\": the lookup of \"slow.test\" from an earlier check has not "
            "ended (the system resolver does not answer)");
  EXPECT_EQ(lookup.Calls(), 1);
  EXPECT_EQ(Texts(resolver->Resolve("127.0.0.1", 80, 300ms)), (std::vector<std::string>{"127.0.0.1"}));

  // Once the hung lookup ends, the resolver takes the next one.
  lookup.Release();
  EXPECT_EQ(Texts(resolver->Resolve("next.test", 80, 5s)), (std::vector<std::string>{"192.0.2.9"}));
  EXPECT_EQ(lookup.Calls(), 2);
}

}  // namespace
