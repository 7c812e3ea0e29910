/*
 * Carries out an item's alerts. Notify moves the item's failure episode through its states.
 * RunActions performs the chosen set's mail, sound and program actions through the injected
 * services, skipping any service that is null. InstallNotificator registers a factory so each
 * later item start gets its own TNotificator. Mail server settings are read again from the options
 * store for every mail.
 */
#include "alerts/UnitNotification.h"

#include <climits>

#include "alerts/UnitTMailTemplate.h"
#include "config/OptionsFile.h"
#include "engine/UnitBaseMonitorItem.h"
#include "platform/TextUtil.h"

TAlertServices DefaultAlertServices() {
  return {std::make_shared<TThreadMailSender>(), SystemSoundPlayer(),
          std::make_shared<TSpawnProgramLauncher>()};
}

TNotificator::TNotificator(TbaseMonitorItem& item, const TCustomIniFile& options,
                           TAlertServices services)
    : Item(item), Options(options), Services(std::move(services)) {}

void TNotificator::Notify(const TstatusInfo& result) {
  const std::uint8_t status = result.Status;
  if (status == 1) {
    // FailCount_ counts failures below the threshold: with FailedTimes 3, the first two failures
    // raise it to 2, and the third matches 2 + 1 and alerts. Successes in the counting state leave
    // the count unchanged.
    if (Item.FailedTimes == FailCount_ + 1) {
      // After the alert the count stays at FailedTimes - 1, so every later failure lands here and
      // does nothing.
      if (!FailureAlerted_) {
        FailureAlerted_ = true;
        RunActions(TActionSet::Failure, result);
      }
    } else if (FailCount_ < INT_MAX) {
      ++FailCount_;
    }
  } else if (status == 0) {
    if (FailureAlerted_ && !RecoveryAlerted_) {
      RecoveryAlerted_ = true;
      RunActions(TActionSet::Recovery, result);
      // Without ResetReminder the episode stays finished, so neither set runs again for this run
      // of the item.
      if (Item.ResetReminder) {
        FailCount_ = 0;
        FailureAlerted_ = false;
        RecoveryAlerted_ = false;
      }
    }
  }
}

namespace {

// An action that fails (a template store that cannot be read, an error
// starting a thread) must neither keep the next action from running nor
// reach the monitor thread.
template <typename Fn>
void Guarded(Fn&& action) {
  try {
    action();
  } catch (...) {
  }
}

}  // namespace

void TNotificator::RunActions(TActionSet set, const TstatusInfo& result) {
  const bool failure = set == TActionSet::Failure;
  // Each action takes its flag and setting from the set: the plain fields for failure, the
  // R-suffixed ones for recovery.
  if (failure ? Item.MailAlert : Item.MailAlertR) {
    Guarded([&] {
      const TMailTemplate mail =
          BuildNotificationMail(Item, result, failure ? Item.MailTemplate : Item.MailTemplateR);
      SendAlertMail(failure ? Item.MailAdd : Item.MailAddR, mail.Subject, mail.Body);
    });
  }
  // ShowBaloonInfo / ShowBaloonInfoR are stored settings without an action.
  if (failure ? Item.PlaySound : Item.PlaySoundR)
    Guarded([&] { PlayAlertSound(failure ? Item.SoundFile : Item.SoundFileR); });
  if (failure ? Item.RunProgram : Item.RunProgramR)
    Guarded([&] { RunAlertProgram(failure ? Item.ProgramPath : Item.ProgramPathR); });
}

void TNotificator::SendAlertMail(const std::string& recipients, const std::string& subject,
                                 const std::string& body) {
  if (!Services.Mail) return;
  TMailConfig config = LoadMailConfig(Options);
  config.Recipients = recipients;
  config.Subject = subject;
  config.Body = body;
  // The label starts any failure report, as in "Mail for <item name> failed: <reason>".
  Services.Mail->Send(config, "Mail for " + Item.Name);
}

void TNotificator::PlayAlertSound(const std::string& fileName) {
  if (Services.Sound) Services.Sound->Play(TrimControl(fileName));
}

void TNotificator::RunAlertProgram(const std::string& programLine) {
  if (Services.Programs) Services.Programs->Run(TrimControl(programLine));
}

std::string TrimControl(const std::string& text) {
  return std::string(TrimBlanks(text));
}

std::string RunCommandLine(const std::string& programLine) {
  return StartProgramLine(programLine);
}

void InstallNotificator(const TCustomIniFile& options, TAlertServices services) {
  // The lambda keeps a reference to options and its own copy of services, and copies them into
  // each dispatcher, so all dispatchers share the same service objects through the shared
  // pointers.
  SetAlertDispatcherFactory([&options, services = std::move(services)](TbaseMonitorItem& item) {
    return std::make_unique<TNotificator>(item, options, services);
  });
}
