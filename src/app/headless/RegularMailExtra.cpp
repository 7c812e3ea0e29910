#include "app/headless/RegularMailExtra.h"

#include <memory>

#include "alerts/UnitRegularMail.h"

THeadlessExtra RegularMailExtra() {
  auto mail = std::make_shared<std::unique_ptr<TRegularMail>>();
  THeadlessExtra extra;
  extra.Start = [mail](THeadlessContext& context) {
    // The loop outlives the extra (until its Stop), so the timer may use it
    // without owning it.
    std::shared_ptr<TWindowThread> loop(&context.Loop, [](TWindowThread*) {});
    *mail = std::make_unique<TRegularMail>(context.Options, loop);
  };
  extra.Stop = [mail] { mail->reset(); };
  return extra;
}
