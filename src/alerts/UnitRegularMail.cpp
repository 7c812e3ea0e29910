#include "alerts/UnitRegularMail.h"

#include <algorithm>

#include "alerts/UnitSendMailThread.h"
#include "config/OptionsFile.h"

TRegularMail::TRegularMail(const TCustomIniFile& options,
                           std::shared_ptr<TWindowThread> windowThread,
                           std::shared_ptr<TMailSender> sender)
    : Options(options),
      Window(windowThread ? std::move(windowThread) : GetWindowThread()),
      Sender(sender ? std::move(sender) : std::make_shared<TThreadMailSender>()) {
  FTimer = Window->StartTimer(FInterval, [this] { RegularMailTick(); });
}

TRegularMail::~TRegularMail() { Window->StopTimer(FTimer); }

void TRegularMail::SetInterval(std::chrono::milliseconds interval) {
  if (interval == FInterval) return;
  // A new interval counts from now, as the next wait after this tick.
  Window->StopTimer(FTimer);
  FInterval = interval;
  FTimer = Window->StartTimer(FInterval, [this] { RegularMailTick(); });
}

void TRegularMail::RegularMailTick() {
  const TRegEmailSetting setting = LoadRegEmailSetting(Options);
  if (!setting.SendRegEmail) return;
  // An interval below one minute would stop the timer or flood the server.
  SetInterval(std::chrono::minutes(std::max(setting.Interval, 1)));
  TMailConfig config = LoadMailConfig(Options);
  config.Recipients = setting.SendTo;
  config.Subject = setting.Subject;
  config.Body.clear();
  Sender->Send(config, "Report mail");
}
