// The connectivity guard against real reference servers on loopback (nginx,
// a closed port, a server that accepts and never answers), with its owner's
// reaction applied to an item collection, on a real window-thread loop.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "checks/UnithttpsMonitorItem.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "guard/GuardReaction.h"
#include "guard/UnitLocalChecker.h"
#include "platform/WindowThread.h"
#include "support/ChildProcess.h"
#include "support/FakeMonitorItem.h"
#include "support/NginxServer.h"
#include "support/TempDataFolder.h"
#include "support/TestCertificates.h"

using namespace std::chrono_literals;
using testsupport::FakeMonitorItem;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr auto kWait = 20s;  // generous: only a hang reaches it

// The window thread: a headless loop on a thread of its own, installed as
// the hand-over of every monitor thread started meanwhile.
class WindowLoop {
 public:
  WindowLoop() : Saved(GetWindowThread()) {
    SetWindowThread(Loop);
    Thread = std::thread([this] { Loop->Run(); });
  }
  ~WindowLoop() {
    Loop->Quit();
    Thread.join();
    SetWindowThread(Saved);
  }
  void Run(const std::function<void()>& fn) { ASSERT_TRUE(Loop->RunOnWindowThread(fn)); }

 private:
  std::shared_ptr<THeadlessEventLoop> Loop = std::make_shared<THeadlessEventLoop>();
  std::shared_ptr<TWindowThread> Saved;
  std::thread Thread;
};

// Accepts connections and never answers.
class SilentServer {
 public:
  SilentServer() {
    Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (Fd < 0 || ::bind(Fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(Fd, 8) != 0 || ::getsockname(Fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    Port = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    for (int fd : Accepted) ::close(fd);
    ::close(Fd);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port) + "/"; }
  // Waits for the next connection and keeps it open without a word; false
  // when none came.
  bool AcceptOne() {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kWait).count())) != 1) return false;
    const int fd = ::accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    Accepted.push_back(fd);
    return true;
  }

 private:
  int Fd = -1;
  int Port = 0;
  std::vector<int> Accepted;
};

std::string ClosedPortUrl() {
  return "http://127.0.0.1:" + std::to_string(testsupport::FreeTcpPort()) + "/";
}

// What the owner heard: the states and the texts it would show.
class Reports {
 public:
  void Add(std::uint8_t state, std::string text) {
    std::lock_guard lock(Mutex);
    States.push_back(state);
    Texts.push_back(std::move(text));
    Changed.notify_all();
  }
  bool WaitForCount(std::size_t count) {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, kWait, [&] { return States.size() >= count; });
  }
  // Waits for a report of `state` after the first `from` reports; returns
  // its position, or -1.
  int WaitForState(std::uint8_t state, std::size_t from = 0) {
    std::unique_lock lock(Mutex);
    int found = -1;
    Changed.wait_for(lock, kWait, [&] {
      for (std::size_t i = from; i < States.size() && found < 0; ++i) {
        if (States[i] == state) found = static_cast<int>(i);
      }
      return found >= 0;
    });
    return found;
  }
  std::vector<std::uint8_t> GetStates() {
    std::lock_guard lock(Mutex);
    return States;
  }
  std::string Text(int index) {
    std::lock_guard lock(Mutex);
    return Texts.at(static_cast<std::size_t>(index));
  }

 private:
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<std::uint8_t> States;
  std::vector<std::string> Texts;
};

class LocalCheckerTest : public ::testing::Test {
 protected:
  // nginx answers on http and https; its CA is trusted the way an operator
  // would trust it. Set while no other thread runs.
  static void SetUpTestSuite() {
    Certs = new testsupport::TestCertificates();
    setenv("SSL_CERT_FILE", Certs->CaCert().c_str(), 1);
    Nginx = new testsupport::NginxServer(
        testsupport::NginxOptions::Tls(Certs->ServerCert(), Certs->ServerKey()));
  }
  static void TearDownTestSuite() {
    delete Nginx;
    delete Certs;
    unsetenv("SSL_CERT_FILE");
  }

  void TearDown() override {
    Window.Run([&] {
      Guard.reset();
      Items.StopAll();
    });
    // The reference items' threads read the stores: let them end first.
    EXPECT_TRUE(WaitForMonitorThreads(kWait));
  }

  void SetOptions(const std::string& no1, const std::string& no2, int interval, bool stop = false) {
    OptionsIni->WriteString("LocalNet", "No1", no1);
    OptionsIni->WriteString("LocalNet", "No2", no2);
    OptionsIni->WriteInteger("LocalNet", "Interval", interval);
    OptionsIni->WriteBool("LocalNet", "Stop", stop);
  }

  // Creates the guard as its owner does, with the owner's reaction; returns
  // the state the owner reported first.
  std::uint8_t StartGuard(std::int32_t timeoutSeconds = 2) { return StartGuardInto(Heard, timeoutSeconds); }
  std::uint8_t StartGuardInto(Reports& reports, std::int32_t timeoutSeconds) {
    std::uint8_t first = 255;
    Window.Run([&] {
      Guard = std::make_unique<TLocalNetChecker>(*OptionsIni, timeoutSeconds);
      Guard->OnNetStateChange = [this, &reports](std::uint8_t state) {
        reports.Add(state, ConnectionStateChanged(state, Items, *OptionsIni).Text);
      };
      first = Guard->NetState();
    });
    return first;
  }

  std::shared_ptr<FakeMonitorItem> AddItem(bool start) {
    auto item = std::make_shared<FakeMonitorItem>();
    item->Name = "item" + std::to_string(Items.Count());
    item->Interval = 1;
    Window.Run([&] {
      Items.Add(item);
      if (start) item->Start();
    });
    return item;
  }

  static testsupport::TestCertificates* Certs;
  static testsupport::NginxServer* Nginx;
  TempDataFolder Data;
  WindowLoop Window;
  TMonitorItems Items;  // window thread only
  std::unique_ptr<TLocalNetChecker> Guard;
  Reports Heard;
};

testsupport::TestCertificates* LocalCheckerTest::Certs = nullptr;
testsupport::NginxServer* LocalCheckerTest::Nginx = nullptr;

TEST_F(LocalCheckerTest, WithoutAddressesNothingRunsAndNothingIsPaused) {
  SetOptions("  ", "", 1, true);
  auto running = AddItem(true);

  EXPECT_EQ(StartGuard(), TLocalNetChecker::NetStateNotSetUp);
  std::this_thread::sleep_for(1500ms);

  EXPECT_THAT(Heard.GetStates(), ::testing::IsEmpty());
  EXPECT_FALSE(Guard->NetItem1()->HasThread);
  EXPECT_FALSE(Guard->NetItem2()->HasThread);
  EXPECT_EQ(running->State, TbaseMonitorItem::StateRunning);
}

struct OneAddressCase {
  const char* Name;
  bool First;  // the address is "No1" (else "No2")
};

class OneAddressTest : public LocalCheckerTest,
                       public ::testing::WithParamInterface<OneAddressCase> {};

TEST_P(OneAddressTest, ReportsUpAfterEveryCheckEvenWhenItFails) {
  const std::string url = ClosedPortUrl();
  const bool first = GetParam().First;
  SetOptions(first ? " " + url + "  " : "", first ? "" : "  " + url + " ", 1, true);
  auto running = AddItem(true);

  EXPECT_EQ(StartGuard(), TLocalNetChecker::NetStateChecking);
  ASSERT_TRUE(Heard.WaitForCount(2));

  EXPECT_THAT(Heard.GetStates(), Each(TLocalNetChecker::NetStateUp));
  EXPECT_EQ(running->State, TbaseMonitorItem::StateRunning);
  const auto& used = first ? Guard->NetItem1() : Guard->NetItem2();
  const auto& unused = first ? Guard->NetItem2() : Guard->NetItem1();
  EXPECT_EQ(used->Name, first ? "LocalNet1" : "LocalNet2");
  EXPECT_EQ(used->Host, url);
  EXPECT_EQ(used->ServiceType, 0);
  EXPECT_EQ(used->Interval, 1);
  EXPECT_TRUE(used->ThroughProxy);
  EXPECT_EQ(used->FailedTimes, 999);
  EXPECT_EQ(used->ConnectTimeout, 2);
  EXPECT_EQ(used->ReadTimeout, 2);
  EXPECT_FALSE(unused->HasThread);
  // The reference check did fail: its log says so.
  EXPECT_THAT(Data.ReadFile(std::string("logs/") + used->Name + ".txt"), HasSubstr("Error -- "));
}

INSTANTIATE_TEST_SUITE_P(Cases, OneAddressTest,
                         ::testing::Values(OneAddressCase{"OnlyNo1", true},
                                           OneAddressCase{"OnlyNo2", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LocalCheckerTest, FirstFailureBeforeTheSecondCompletesIsNotDown) {
  SilentServer silent;  // the second check ends only at its 1-second time-out
  SetOptions(ClosedPortUrl(), silent.Url(), 60);

  StartGuard(1);
  ASSERT_TRUE(Heard.WaitForCount(2));

  EXPECT_THAT(Heard.GetStates(),
              ElementsAre(TLocalNetChecker::NetStateUp, TLocalNetChecker::NetStateDown));
  EXPECT_EQ(Heard.Text(1), "Internet connection error");
}

TEST_F(LocalCheckerTest, OneFailingAndOneWorkingIsUp) {
  SetOptions(ClosedPortUrl(), Nginx->HttpUrl("/"), 60);

  StartGuard();
  ASSERT_TRUE(Heard.WaitForCount(2));

  EXPECT_THAT(Heard.GetStates(), Each(TLocalNetChecker::NetStateUp));
}

// The reference checks go through the proxy of the store the guard was
// given: an HTTP proxy that is not there fails both, though nginx is up.
TEST_F(LocalCheckerTest, ReferenceChecksUseTheProxyOfTheGuardsStore) {
  SetOptions(Nginx->HttpUrl("/"), Nginx->HttpUrl("/"), 60);
  OptionsIni->WriteInteger("Proxy", "ProxyType", 4);
  OptionsIni->WriteString("Proxy", "ProxyServer", "127.0.0.1");
  OptionsIni->WriteInteger("Proxy", "ProxyPort", testsupport::FreeTcpPort());

  StartGuard();
  ASSERT_TRUE(Heard.WaitForCount(2));

  EXPECT_THAT(Heard.GetStates(),
              ElementsAre(TLocalNetChecker::NetStateUp, TLocalNetChecker::NetStateDown));
  EXPECT_EQ(Guard->NetItem1()->Options, OptionsIni.get());
}

TEST_F(LocalCheckerTest, AnHttpsAddressIsCheckedOverHttps) {
  // The second reference fails, so only a working HTTPS check keeps the
  // state up (a plain web item refuses https:// addresses).
  SetOptions(Nginx->HttpsUrl("/"), ClosedPortUrl(), 60);

  StartGuard();
  ASSERT_TRUE(Heard.WaitForCount(2));

  EXPECT_THAT(Heard.GetStates(), Each(TLocalNetChecker::NetStateUp));
  EXPECT_NE(std::dynamic_pointer_cast<ThttpsMonitorItem>(Guard->NetItem1()), nullptr);
  EXPECT_EQ(Guard->NetItem1()->ServiceType, 1);
  EXPECT_EQ(std::dynamic_pointer_cast<ThttpsMonitorItem>(Guard->NetItem2()), nullptr);
  EXPECT_THAT(Data.ReadFile("logs/LocalNet1.txt"), ::testing::StartsWith("OK -- "));
}

TEST_F(LocalCheckerTest, BothFailingPausesRunningItemsAndRecoveryResumesThem) {
  const std::string page = "guard-up.html";
  std::filesystem::remove(Nginx->DocumentRoot() + "/" + page);
  SetOptions(ClosedPortUrl(), Nginx->HttpUrl("/" + page), 1, true);
  auto running = AddItem(true);
  auto stopped = AddItem(false);

  StartGuard();
  const int down = Heard.WaitForState(TLocalNetChecker::NetStateDown);
  ASSERT_GE(down, 0);
  EXPECT_EQ(Heard.Text(down), "Internet connection error, all monitoring paused");
  Window.Run([&] {
    EXPECT_EQ(running->State, TbaseMonitorItem::StatePaused);
    EXPECT_EQ(stopped->State, TbaseMonitorItem::StateStopped);
  });

  testsupport::WriteTextFile(Nginx->DocumentRoot() + "/" + page, "up\n");
  const int up = Heard.WaitForState(TLocalNetChecker::NetStateUp, static_cast<std::size_t>(down));
  std::filesystem::remove(Nginx->DocumentRoot() + "/" + page);
  ASSERT_GT(up, down);
  EXPECT_EQ(Heard.Text(up), "Internet connection OK");
  Window.Run([&] {
    EXPECT_EQ(running->State, TbaseMonitorItem::StateRunning);
    EXPECT_EQ(stopped->State, TbaseMonitorItem::StateStopped);
  });
}

TEST_F(LocalCheckerTest, ReplacingTheGuardMidCheckReleasesItsItemsOnlyWhenTheirThreadsEnd) {
  SilentServer silent;
  SetOptions(silent.Url(), "", 1);
  Reports oldReports;
  StartGuardInto(oldReports, 2);
  // The old reference check is now waiting for an answer.
  ASSERT_TRUE(silent.AcceptOne());

  std::weak_ptr<TbaseMonitorItem> oldItem;
  Window.Run([&] {
    oldItem = Guard->NetItem1();
    Guard.reset();
    // Ending did not wait: the item is stopped but still held by its thread.
    const auto item = oldItem.lock();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->State, TbaseMonitorItem::StateStopped);
  });
  SetOptions(Nginx->HttpUrl("/"), "", 1);
  EXPECT_EQ(StartGuard(), TLocalNetChecker::NetStateChecking);

  ASSERT_GE(Heard.WaitForState(TLocalNetChecker::NetStateUp), 0);
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!oldItem.expired() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(oldItem.expired()) << "the old reference item outlived its thread";
  EXPECT_THAT(oldReports.GetStates(), ::testing::IsEmpty());
}

// ---- The owner's reaction, without a guard ---------------------------------------

struct ReactionCase {
  const char* Name;
  std::uint8_t State;
  bool Stop;
  std::string Text;
  TConnectionIcon Icon;
  std::uint8_t RunningAfter;
  std::uint8_t PausedAfter;
};

class ReactionTest : public ::testing::TestWithParam<ReactionCase> {};

TEST_P(ReactionTest, ShowsTheStateAndPausesOrResumesOnlyWithStop) {
  const auto& c = GetParam();
  TempDataFolder data;
  OptionsIni->WriteBool("LocalNet", "Stop", c.Stop);
  TMonitorItems items;
  std::uint8_t states[] = {TbaseMonitorItem::StateRunning, TbaseMonitorItem::StatePaused,
                           TbaseMonitorItem::StateStopped};
  for (auto state : states) {
    auto item = std::make_shared<FakeMonitorItem>();
    item->State = state;  // no thread needed: pausing only changes the state
    items.Add(item);
  }

  const TConnectionStateView view = ConnectionStateChanged(c.State, items, *OptionsIni);

  EXPECT_EQ(view.Text, c.Text);
  EXPECT_EQ(view.Icon, c.Icon);
  EXPECT_EQ(items.Items(0)->State, c.RunningAfter);
  EXPECT_EQ(items.Items(1)->State, c.PausedAfter);
  EXPECT_EQ(items.Items(2)->State, TbaseMonitorItem::StateStopped);
}

constexpr std::uint8_t R = TbaseMonitorItem::StateRunning;
constexpr std::uint8_t P = TbaseMonitorItem::StatePaused;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReactionTest,
    ::testing::Values(
        ReactionCase{"Checking", 0, true, "Initializing internet connection check",
                     TConnectionIcon::Unknown, R, P},
        ReactionCase{"NotSetUp", 1, true, "Did not setup internet connection check",
                     TConnectionIcon::Unknown, R, P},
        ReactionCase{"DownWithoutStop", 2, false, "Internet connection error",
                     TConnectionIcon::Offline, R, P},
        ReactionCase{"DownWithStop", 2, true, "Internet connection error, all monitoring paused",
                     TConnectionIcon::Offline, P, P},
        ReactionCase{"UpWithoutStop", 3, false, "Internet connection OK", TConnectionIcon::Online,
                     R, P},
        ReactionCase{"UpWithStop", 3, true, "Internet connection OK", TConnectionIcon::Online, R,
                     R}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
