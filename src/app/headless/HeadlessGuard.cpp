/*
 * Wraps the connectivity checker as a headless extra: Start creates it and hooks its state
 * reports, and Stop destroys it. Each report goes first to the optional observer, then to the
 * guard reaction, and the reaction's text is printed only when it differs from the last one
 * printed.
 */
#include "app/headless/HeadlessGuard.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "guard/GuardReaction.h"
#include "guard/UnitLocalChecker.h"

namespace {

struct THeadlessGuard {
  std::unique_ptr<TLocalNetChecker> Guard;
  std::string LastText;
  std::function<void(std::uint8_t)> OnState;
};

void Start(THeadlessGuard& self, THeadlessContext& context) {
  self.Guard = std::make_unique<TLocalNetChecker>(context.Options);
  // Capturing by reference holds because Stop resets the guard, and with it this callback, before
  // the context ends.
  self.Guard->OnNetStateChange = [&self, &context](std::uint8_t state) {
    if (self.OnState) self.OnState(state);
    const TConnectionStateView view = ConnectionStateChanged(state, context.Items, context.Options);
    if (view.Text == self.LastText) return;
    self.LastText = view.Text;
    std::fprintf(context.Out, "%s\n", view.Text.c_str());
    std::fflush(context.Out);
  };
  // The owner reports the starting state (0 or 1) itself.
  self.Guard->OnNetStateChange(self.Guard->NetState());
}

}  // namespace

THeadlessExtra ConnectionGuardExtra(std::function<void(std::uint8_t state)> onState) {
  // Shared, so the Start and Stop lambdas work on one state.
  auto self = std::make_shared<THeadlessGuard>();
  self->OnState = std::move(onState);
  return THeadlessExtra{[self](THeadlessContext& context) { Start(*self, context); },
                        [self] { self->Guard.reset(); }};
}
