/*
 * Serves name lookups for tests from a fixed table held in a shared State. Each resolver made by
 * Resolver() captures that State, so a lookup still running after the FakeLookup is gone keeps it
 * alive. Hang, Delay and Release change the State under its mutex. Each lookup counts itself,
 * waits out the delay, then waits for as long as hanging is set.
 */
#include "support/FakeLookup.h"

#include <netdb.h>

#include <condition_variable>
#include <mutex>

namespace testsupport {

struct FakeLookup::State {
  std::map<std::string, std::vector<std::string>> Names;
  std::mutex Mutex;
  std::condition_variable Released;
  bool Hanging = false;
  std::chrono::milliseconds Delay{0};
  int Calls = 0;
};

FakeLookup::FakeLookup(Names names) : State_(std::make_shared<State>()) { State_->Names = names; }

FakeLookup::~FakeLookup() { Release(); }

void FakeLookup::Hang() {
  std::lock_guard lock(State_->Mutex);
  State_->Hanging = true;
}

void FakeLookup::Release() {
  std::lock_guard lock(State_->Mutex);
  State_->Hanging = false;
  State_->Released.notify_all();
}

void FakeLookup::Delay(std::chrono::milliseconds delay) {
  std::lock_guard lock(State_->Mutex);
  State_->Delay = delay;
}

int FakeLookup::Calls() const {
  std::lock_guard lock(State_->Mutex);
  return State_->Calls;
}

std::shared_ptr<net::HostResolver> FakeLookup::Resolver() const {
  return std::make_shared<net::HostResolver>(
      [state = State_](const std::string& host, int port, bool, std::vector<net::ResolvedAddress>& out) {
        std::unique_lock lock(state->Mutex);
        ++state->Calls;
        // The predicate is always false, so the lookup waits the whole delay even when Release
        // notifies; with a zero delay it goes on at once.
        state->Released.wait_for(lock, state->Delay, [] { return false; });
        state->Released.wait(lock, [&] { return !state->Hanging; });
        const auto found = state->Names.find(host);
        // An unknown name leaves out untouched.
        if (found == state->Names.end()) return EAI_NONAME;
        for (const auto& address : found->second) out.push_back(net::MakeResolvedAddress(address, port));
        return 0;
      });
}

}  // namespace testsupport
