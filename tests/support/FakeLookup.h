#pragma once
// Name lookups for tests: a HostResolver's lookup that answers from a table,
// or hangs until released (a system resolver that does not answer), and
// counts the lookups it was asked for.
//
//   FakeLookup lookup({{"two.test", {"127.0.0.2", "127.0.0.1"}}});
//   lookup.Hang();                       // lookups wait from now on ...
//   auto resolver = lookup.Resolver();   // ... give it to a client or item
//   lookup.Release();                    // ... and end them
//
// The destructor releases every hanging lookup, so no helper thread is left
// waiting when a test ends; the lookups' state lives as long as they do.

#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/HostResolver.h"

namespace testsupport {

class FakeLookup {
 public:
  // Names and their addresses, in the order the lookup gives them; any other
  // name is not found (EAI_NONAME).
  using Names = std::initializer_list<std::pair<const std::string, std::vector<std::string>>>;
  explicit FakeLookup(Names names = {});
  ~FakeLookup();
  FakeLookup(const FakeLookup&) = delete;
  FakeLookup& operator=(const FakeLookup&) = delete;

  // Lookups started from now on wait until Release.
  void Hang();
  // Lookups started from now on take this long (a slow resolver).
  void Delay(std::chrono::milliseconds delay);
  // Ends the waiting lookups; later ones answer at once.
  void Release();
  // How many lookups were started.
  int Calls() const;
  // A new resolver that uses this lookup.
  std::shared_ptr<net::HostResolver> Resolver() const;

 private:
  struct State;
  std::shared_ptr<State> State_;
};

}  // namespace testsupport
