// The regular report mail: its timer's timeline and the mail it hands over.

#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "alerts/AlertRecorders.h"
#include "alerts/UnitRegularMail.h"
#include "config/UnitPublicFunctions.h"
#include "support/TempDataFolder.h"

using alerttest::ActionLog;

namespace {

// A window thread whose timers fire only when the test says so, and which
// shows each timer's interval.
class ManualTimers : public TWindowThread {
 public:
  // Runs fn at once on the calling thread and reports success, so anything TRegularMail posts to
  // the window thread happens inside the test's own call.
  bool RunOnWindowThread(std::function<void()> fn) override {
    fn();
    return true;
  }
  // Ids count up from 1 and are never reused, so a timer restarted under a new id is still the
  // only entry. Nothing fires on its own; only Tick calls the stored callback.
  TimerId StartTimer(std::chrono::milliseconds interval, std::function<void()> fn) override {
    const TimerId id = Next++;
    Timers[id] = {interval, std::make_shared<std::function<void()>>(std::move(fn))};
    return id;
  }
  void StopTimer(TimerId id) override { Timers.erase(id); }

  // One tick of the only timer.
  void Tick() {
    // ASSERT_EQ in a void helper returns only from Tick, so the test goes on but is marked failed.
    // With zero or several timers there is no single callback to fire.
    ASSERT_EQ(Timers.size(), 1u);
    // Copying the shared_ptr keeps the callback alive even if it stops its own timer while it
    // runs, because StopTimer erases the map entry that held it.
    auto fn = Timers.begin()->second.Fn;
    (*fn)();
  }
  std::chrono::milliseconds Interval() const {
    // Returns -1 ms unless exactly one timer exists, so any expected real interval fails instead
    // of matching an arbitrary timer.
    return Timers.size() == 1 ? Timers.begin()->second.Interval : std::chrono::milliseconds(-1);
  }
  std::size_t Count() const { return Timers.size(); }

 private:
  struct Timer {
    std::chrono::milliseconds Interval;
    std::shared_ptr<std::function<void()>> Fn;
  };
  std::map<TimerId, Timer> Timers;
  TimerId Next = 1;
};

class RegularMail : public ::testing::Test {
 protected:
  void SetOption(const char* key, const std::string& value) {
    // Writes into the "RegEmail" section of the shared options. The timeline test shows
    // TRegularMail reads these again at each tick.
    OptionsIni->WriteString("RegEmail", key, value);
  }
  // TakeMails drains the log, so each call counts only the mails sent by this one tick.
  std::size_t MailsAfterTick() {
    timers->Tick();
    return log->TakeMails().size();
  }
  TempDataFolder data;
  std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
  std::shared_ptr<ActionLog> log = std::make_shared<ActionLog>();
  std::shared_ptr<TMailSender> sender = std::make_shared<alerttest::RecordingMailSender>(log);
};

using std::chrono::milliseconds;
using std::chrono::minutes;

TEST_F(RegularMail, OptionMissingTicksEverySecondAndSendsNothing) {
  TRegularMail mail(*OptionsIni, timers, sender);
  // With no options set, the timer is still started, with a 1000 ms interval.
  EXPECT_EQ(timers->Interval(), milliseconds(1000));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MailsAfterTick(), 0u);
  EXPECT_EQ(timers->Interval(), milliseconds(1000));
}

TEST_F(RegularMail, TimelineFollowsTheOptionsAtEachTick) {
  TRegularMail mail(*OptionsIni, timers, sender);
  EXPECT_EQ(MailsAfterTick(), 0u);

  SetOption("SendRegEmail", "1");  // switched on: the next tick sends
  EXPECT_EQ(MailsAfterTick(), 1u);
  EXPECT_EQ(timers->Interval(), minutes(30));  // "Interval" missing: 30 minutes
  EXPECT_EQ(MailsAfterTick(), 1u);

  SetOption("Interval", "1");  // takes effect after the mail of the next tick
  EXPECT_EQ(timers->Interval(), minutes(30));
  EXPECT_EQ(MailsAfterTick(), 1u);
  EXPECT_EQ(timers->Interval(), minutes(1));

  SetOption("SendRegEmail", "0");  // off: no mail, the interval stays
  EXPECT_EQ(MailsAfterTick(), 0u);
  EXPECT_EQ(timers->Interval(), minutes(1));

  SetOption("SendRegEmail", "1");
  SetOption("Interval", "0");  // nonsense never stops the heartbeat
  EXPECT_EQ(MailsAfterTick(), 1u);
  // An "Interval" of 0 keeps the previous minute instead of taking 0.
  EXPECT_EQ(timers->Interval(), minutes(1));
  // Still a single timer, so the reschedule left no stray timer behind.
  EXPECT_EQ(timers->Count(), 1u);
}

TEST_F(RegularMail, MailCarriesTheOptionsAndAnEmptyBody) {
  OptionsIni->WriteString("SMTP", "Server", "mail.example.org");
  OptionsIni->WriteString("SMTP", "SSL", "1");
  OptionsIni->WriteString("SMTP", "SSLPort", "587");
  SetOption("SendRegEmail", "1");
  SetOption("SendTo", "ops@example.org");
  TRegularMail mail(*OptionsIni, timers, sender);
  timers->Tick();
  const auto mails = log->TakeMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].What, "Report mail");
  EXPECT_EQ(mails[0].Config.Server, "mail.example.org");
  EXPECT_TRUE(mails[0].Config.SSL);
  // The "587" string from the options arrives as an int port.
  EXPECT_EQ(mails[0].Config.SSLPort, 587);
  EXPECT_EQ(mails[0].Config.Recipients, "ops@example.org");
  EXPECT_EQ(mails[0].Config.Subject, "");  // the sender puts in "Email from Ostravue"
  EXPECT_EQ(mails[0].Config.Body, "");
}

TEST_F(RegularMail, DestructionStopsTheTimer) {
  {
    TRegularMail mail(*OptionsIni, timers, sender);
    EXPECT_EQ(timers->Count(), 1u);
  }
  // The destructor stops the timer it started.
  EXPECT_EQ(timers->Count(), 0u);
}

TEST_F(RegularMail, FirstMailAboutOneSecondAfterStartOnTheHeadlessLoop) {
  SetOption("SendRegEmail", "1");
  auto loop = std::make_shared<THeadlessEventLoop>();
  std::thread runner;
  {
    TRegularMail mail(*OptionsIni, loop, sender);
    const auto start = std::chrono::steady_clock::now();
    runner = std::thread([&] { loop->Run(); });
    // Polls every 20 ms for up to 10 s. The first mail ends the loop, because TakeMails empties
    // the log.
    while (log->TakeMails().empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      std::this_thread::sleep_for(milliseconds(20));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // With a 1 s first interval, the mail cannot come at once; 900 ms leaves some slack for
    // timing.
    EXPECT_GE(elapsed, milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
  }
  loop->Quit();
  // The runner thread must be joined before the std::thread is destroyed, or std::terminate is
  // called. Quit comes first so that Run returns.
  runner.join();
}

}  // namespace
