// The alert dispatcher: the counting rules and episode states, the action
// sets and their order, and the factory that start-up installs.

#include <gtest/gtest.h>

#include "alerts/AlertRecorders.h"
#include "alerts/UnitNotification.h"
#include "config/UnitPublicFunctions.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using alerttest::ActionLog;
using testsupport::FakeMonitorItem;

namespace {

// An options store without a file: every reader gets its default.
const TCustomIniFile& NoOptions() {
  // The path cannot exist, so the store stays empty. It is static, so every test shares it and the
  // returned reference stays valid.
  static const TMemIniFile store("/nonexistent/TamrelOptions.txt");
  return store;
}

// One row: a run of check results ('F' failure, 'S' success, 'X' a status
// that is neither) and, per check, which set ran ('F' failure set, 'R'
// recovery set, '.' nothing).
struct CountingCase {
  const char* Name;
  int FailedTimes;
  bool ResetReminder;
  std::string Results;
  std::string Expected;
};

class CountingRules : public ::testing::TestWithParam<CountingCase> {};

TEST_P(CountingRules, RunsEachSetAtTheRightCheck) {
  const CountingCase& c = GetParam();
  auto log = std::make_shared<ActionLog>();
  FakeMonitorItem item;
  item.FailedTimes = c.FailedTimes;
  item.ResetReminder = c.ResetReminder;
  item.PlaySound = true;
  item.SoundFile = "failure";
  item.PlaySoundR = true;
  item.SoundFileR = "recovery";
  // Only sounds are set up, so the set that ran shows as a single entry: sound:failure or
  // sound:recovery.
  TNotificator notificator(item, NoOptions(), alerttest::RecordingServices(log));

  std::string ran;
  for (char r : c.Results) {
    // 'X' maps to status 7, which is neither failure nor success.
    item.CurrentResult.Status = r == 'F' ? 1 : r == 'S' ? 0 : 7;
    notificator.Notify(item.CurrentResult);
    const auto actions = log->Take();
    // At most one set runs per check.
    ASSERT_LE(actions.size(), 1u);
    ran += actions.empty() ? '.' : actions[0] == "sound:failure" ? 'F' : 'R';
  }
  EXPECT_EQ(ran, c.Expected);
}

// Failures count across successes until the threshold is reached, and then the failure set runs
// once. A recovery set runs only at the first success after a failure set ran. Without
// ResetReminder nothing runs after that; with it, that success starts a new count. A threshold of
// zero or less never runs anything. Other statuses neither count nor reset.
INSTANTIATE_TEST_SUITE_P(
    Table, CountingRules,
    ::testing::Values(
        CountingCase{"FirstFailureAtOne", 1, false, "F", "F"},
        CountingCase{"SuccessBetweenDoesNotReset", 2, false, "FSF", "..F"},
        CountingCase{"FifthCheckAtThree", 3, false, "FSFSF", "....F"},
        CountingCase{"TenFailuresRunOnce", 3, false, "FFFFFFFFFF", "..F......."},
        CountingCase{"SuccessWithoutFailureSet", 1, false, "SSS", "..."},
        CountingCase{"SuccessBeforeThreshold", 3, false, "FFSS", "...."},
        CountingCase{"ResetStartsNewEpisode", 2, true, "FFSSFFSS", ".FR..FR."},
        CountingCase{"ResetAtOne", 1, true, "FSFS", "FRFR"},
        CountingCase{"WithoutResetFinished", 2, false, "FFSFFFFSS", ".FR......"},
        CountingCase{"ZeroNeverRuns", 0, false, "FFFFSF", "......"},
        CountingCase{"NegativeNeverRuns", -1, true, "FFFS", "...."},
        CountingCase{"OtherStatusIgnored", 2, false, "FXXFXS", "...F.R"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Notificator, EpisodeFieldsFollowTheStates) {
  auto log = std::make_shared<ActionLog>();
  FakeMonitorItem item;
  item.FailedTimes = 2;
  TNotificator n(item, NoOptions(), alerttest::RecordingServices(log));
  item.CurrentResult.Status = 1;
  n.Notify(item.CurrentResult);
  EXPECT_EQ(n.FailCount(), 1);
  n.Notify(item.CurrentResult);  // the threshold: the count stays, the set runs
  EXPECT_EQ(n.FailCount(), 1);
  EXPECT_TRUE(n.FailureAlerted());
  EXPECT_FALSE(n.RecoveryAlerted());
  item.CurrentResult.Status = 0;
  // A success after the failure set marks recovery as alerted, and the failure flag stays set.
  n.Notify(item.CurrentResult);
  EXPECT_TRUE(n.FailureAlerted());
  EXPECT_TRUE(n.RecoveryAlerted());
}

class NotificatorActions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The SMTP server and the sender address are read from the store handed to the dispatcher, and
    // the mail test checks them.
    Options.WriteString("SMTP", "Server", "mail.example.org");
    Options.WriteString("SMTP", "MailAddress", "monitor@example.org");
    item.Name = "web1";
    item.Host = "http://web1/";
    item.FailedTimes = 1;
    item.CurrentResult.CheckTime = EncodeDateTime({2026, 12, 13, 1, 2, 3, 0});
    item.CurrentResult.Description = "Connection refused";
  }
  TempDataFolder data;
  // The store the dispatcher is handed, not the program's: mails read that.
  TMemIniFile Options{data.Data() + "/other-options.txt"};
  FakeMonitorItem item;
  std::shared_ptr<ActionLog> log = std::make_shared<ActionLog>();
};

TEST_F(NotificatorActions, RunInFixedOrderWithTrimmedTexts) {
  item.MailAlert = true;
  item.MailAdd = "ops@example.org";
  item.ShowBaloonInfo = true;
  item.PlaySound = true;
  item.SoundFile = "  /usr/share/sounds/alert.oga\t";
  item.RunProgram = true;
  // Texts are trimmed of blanks and control characters at both ends, so the spaces, the tab, CR LF
  // and the leading control byte are gone.
  item.ProgramPath = " \x01/usr/local/bin/notify --host web1\r\n";
  item.MailAlertR = true;
  item.MailAddR = "ops-ok@example.org";
  item.RunProgramR = true;
  item.ProgramPathR = "/usr/local/bin/recovered";
  TNotificator n(item, Options, alerttest::RecordingServices(log));

  item.CurrentResult.Status = 1;
  n.Notify(item.CurrentResult);
  // The failure set runs mail, sound, program in that order, and the balloon leaves no entry. The
  // recovery set has no sound enabled, so only its mail and program appear.
  EXPECT_EQ(log->Take(), (std::vector<std::string>{"mail:ops@example.org",
                                                   "sound:/usr/share/sounds/alert.oga",
                                                   "program:/usr/local/bin/notify --host web1"}));
  item.CurrentResult.Status = 0;
  n.Notify(item.CurrentResult);
  EXPECT_EQ(log->Take(), (std::vector<std::string>{"mail:ops-ok@example.org",
                                                   "program:/usr/local/bin/recovered"}));
}

TEST_F(NotificatorActions, MailWithoutTemplateUsesTheDefaultAndTheOptions) {
  item.MailAlert = true;
  item.MailAdd = "ops@example.org";
  item.MailAlertR = true;
  item.MailAddR = "ops@example.org";
  // A template name that no longer exists falls back to the default template for the recovery
  // mail.
  item.MailTemplateR = "Deleted meanwhile";
  TNotificator n(item, Options, alerttest::RecordingServices(log));

  item.CurrentResult.Status = 1;
  n.Notify(item.CurrentResult);
  item.CurrentResult.Status = 0;
  n.Notify(item.CurrentResult);
  const auto mails = log->TakeMails();
  ASSERT_EQ(mails.size(), 2u);
  // The description passed with the mail is "Mail for " followed by the item name.
  EXPECT_EQ(mails[0].What, "Mail for web1");
  EXPECT_EQ(mails[0].Config.Server, "mail.example.org");
  EXPECT_EQ(mails[0].Config.MailAddress, "monitor@example.org");
  EXPECT_EQ(mails[0].Config.Subject, "[Ostravue] Notification Email for web1");
  EXPECT_NE(mails[0].Config.Body.find("\r\nStatus: Error\r\n"), std::string::npos);
  EXPECT_NE(mails[0].Config.Body.find("Time: 2026-12-13 01:02:03\r\n"), std::string::npos);
  EXPECT_NE(mails[1].Config.Body.find("\r\nStatus: OK(Recovered)\r\n"), std::string::npos);
}

TEST_F(NotificatorActions, BalloonAloneDoesNothing) {
  item.ShowBaloonInfo = true;
  item.ShowBaloonInfoR = true;
  TNotificator n(item, Options, alerttest::RecordingServices(log));
  item.CurrentResult.Status = 1;
  n.Notify(item.CurrentResult);
  item.CurrentResult.Status = 0;
  n.Notify(item.CurrentResult);
  // Recovery counts as alerted even when only the balloon is enabled.
  EXPECT_TRUE(n.RecoveryAlerted());
  EXPECT_TRUE(log->Take().empty());
}

TEST_F(NotificatorActions, FailingMailDoesNotStopTheOtherActions) {
  item.MailAlert = true;
  item.PlaySound = true;
  item.SoundFile = "bell";
  // With the template store reset, composing the mail throws inside Notify. Notify catches it, and
  // the sound still runs.
  TemplatesIni.reset();  // composing the mail now fails
  TNotificator n(item, Options, alerttest::RecordingServices(log));
  item.CurrentResult.Status = 1;
  EXPECT_NO_THROW(n.Notify(item.CurrentResult));
  EXPECT_EQ(log->Take(), std::vector<std::string>{"sound:bell"});
}

TEST(NotificatorFactory, InstalledFactoryGivesEachStartANotificator) {
  auto log = std::make_shared<ActionLog>();
  InstallNotificator(NoOptions(), alerttest::RecordingServices(log));
  FakeMonitorItem item;
  auto dispatcher = CreateAlertDispatcher(item);
  // Clearing the factory does not affect a dispatcher already created from it.
  SetAlertDispatcherFactory({});
  ASSERT_NE(dynamic_cast<TNotificator*>(dispatcher.get()), nullptr);
  // These item fields are set after the dispatcher is made and still take effect, so it reads the
  // item at each Notify.
  item.FailedTimes = 1;
  item.PlaySound = true;
  item.SoundFile = "x";
  item.CurrentResult.Status = 1;
  dispatcher->Notify(item.CurrentResult);
  EXPECT_EQ(log->Take(), std::vector<std::string>{"sound:x"});
}

}  // namespace
