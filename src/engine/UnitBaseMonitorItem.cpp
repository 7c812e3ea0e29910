/*
 * Implements the item's clock, its per-check proxy setup, its items-file section and its run
 * control. Start makes a fresh stop source and alert dispatcher, then hands the item, its shared
 * ownership and the stop token to TdoMonitor::Launch. Stop, Pause and Resume only change that stop
 * source or the atomic State, which the monitor thread tests on each loop. SetUpProxy and
 * TearDownProxy bracket every check, rebuilding SocksInfo from the Options store each time.
 * InBlockOutWindowAt compares times of day in whole milliseconds.
 */
#include "engine/UnitBaseMonitorItem.h"

#include <algorithm>
#include <cmath>

#include "engine/AlertDispatcher.h"
#include "engine/MonitorThread.h"
#include "platform/Ticks.h"
#include "platform/WindowThread.h"

// ---- Clock -------------------------------------------------------------------

TDateTime TMonitorClock::Now() const { return ::Now(); }

// A 32-bit millisecond counter wraps after about 49.7 days; callers take differences with
// TicksElapsed.
std::uint32_t TMonitorClock::Ticks() const { return GetTickCount32(); }

std::shared_ptr<const TMonitorClock> TMonitorClock::System() {
  // A function-local static is built once, thread-safely, and every item with the default clock
  // shares it.
  static const auto clock = std::make_shared<const TMonitorClock>();
  return clock;
}

// ---- Construction --------------------------------------------------------------

TbaseMonitorItem::TbaseMonitorItem() = default;

TbaseMonitorItem::~TbaseMonitorItem() = default;

// ---- Proxy -----------------------------------------------------------------------

void TbaseMonitorItem::SetUpProxy() {
  // Read afresh at every check, so a changed proxy setting applies from the next check on.
  Proxy = Options != nullptr ? LoadProxySetting(*Options) : TProxySetting{};
  SocksInfo.reset();
  // Only ProxyType 1 to 3 yields a SOCKS record; any other value leaves SocksInfo empty.
  if (Proxy.ProxyType >= 1 && Proxy.ProxyType <= 3) {
    TSocksInfo info;
    info.Version = Proxy.ProxyType;
    info.Host = Proxy.ProxyServer;
    info.Port = Proxy.ProxyPort;
    info.Username = Proxy.ProxyUser;
    info.Password = Proxy.ProxyPass;
    SocksInfo = std::move(info);
  }
}

// Cleared after each check so the next SetUpProxy starts from no SOCKS record.
void TbaseMonitorItem::TearDownProxy() { SocksInfo.reset(); }

// ---- Items file ----------------------------------------------------------------------

void TbaseMonitorItem::SaveToIni(TCustomIniFile& ini) {
  const std::string& s = Name;
  // ServiceType is written here, but LoadFromIni does not read it back.
  ini.WriteInteger(s, "ServiceType", ServiceType);
  ini.WriteString(s, "Host", Host);
  ini.WriteInteger(s, "Interval", Interval);
  ini.WriteBool(s, "ThroughProxy", ThroughProxy);
  ini.WriteBool(s, "RunOnStartUp", RunOnStartUp);
  ini.WriteDateTime(s, "CreateTime", CreateTime);
  ini.WriteBool(s, "IsBlockOut", IsBlockOut);
  ini.WriteFloat(s, "BlockOutStart", BlockOutStart);
  ini.WriteFloat(s, "BlockOutEnd", BlockOutEnd);
  ini.WriteInteger(s, "FailedTimes", FailedTimes);
  ini.WriteBool(s, "ResetReminder", ResetReminder);
  ini.WriteBool(s, "MailAlert", MailAlert);
  ini.WriteString(s, "MailAdd", MailAdd);
  ini.WriteString(s, "MailTemplate", MailTemplate);
  ini.WriteBool(s, "ShowBaloonInfo", ShowBaloonInfo);
  ini.WriteBool(s, "PlaySound", PlaySound);
  ini.WriteString(s, "SoundFile", SoundFile);
  ini.WriteBool(s, "RunProgram", RunProgram);
  ini.WriteString(s, "ProgramPath", ProgramPath);
  ini.WriteBool(s, "MailAlertR", MailAlertR);
  ini.WriteString(s, "MailAddR", MailAddR);
  ini.WriteString(s, "MailTemplateR", MailTemplateR);
  ini.WriteBool(s, "ShowBaloonInfoR", ShowBaloonInfoR);
  ini.WriteBool(s, "PlaySoundR", PlaySoundR);
  ini.WriteString(s, "SoundFileR", SoundFileR);
  ini.WriteBool(s, "RunProgramR", RunProgramR);
  ini.WriteString(s, "ProgramPathR", ProgramPathR);
  ini.WriteInteger(s, "MaxrecordListed", MaxrecordListed);
  // A kind override writes more keys afterwards and must call UpdateFile again itself.
  ini.UpdateFile();
}

void TbaseMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  const std::string& s = Name;
  // The block-out bounds default to this same instant, so start equals end and InBlockOutWindowAt
  // never reports such an item as blocked out.
  const TDateTime now = Clock->Now();
  Host = ini.ReadString(s, "Host", "");
  Interval = ini.ReadInteger(s, "Interval", 60);
  ThroughProxy = ini.ReadBool(s, "ThroughProxy", false);
  RunOnStartUp = ini.ReadBool(s, "RunOnStartUp", false);
  CreateTime = ini.ReadDateTime(s, "CreateTime", 0);
  IsBlockOut = ini.ReadBool(s, "IsBlockOut", false);
  BlockOutStart = ini.ReadFloat(s, "BlockOutStart", now);
  BlockOutEnd = ini.ReadFloat(s, "BlockOutEnd", now);
  FailedTimes = ini.ReadInteger(s, "FailedTimes", 3);
  ResetReminder = ini.ReadBool(s, "ResetReminder", true);
  MailAlert = ini.ReadBool(s, "MailAlert", false);
  MailAdd = ini.ReadString(s, "MailAdd", "");
  MailTemplate = ini.ReadString(s, "MailTemplate", "");
  ShowBaloonInfo = ini.ReadBool(s, "ShowBaloonInfo", false);
  PlaySound = ini.ReadBool(s, "PlaySound", false);
  SoundFile = ini.ReadString(s, "SoundFile", "");
  RunProgram = ini.ReadBool(s, "RunProgram", false);
  ProgramPath = ini.ReadString(s, "ProgramPath", "");
  MailAlertR = ini.ReadBool(s, "MailAlertR", false);
  MailAddR = ini.ReadString(s, "MailAddR", "");
  MailTemplateR = ini.ReadString(s, "MailTemplateR", "");
  ShowBaloonInfoR = ini.ReadBool(s, "ShowBaloonInfoR", false);
  PlaySoundR = ini.ReadBool(s, "PlaySoundR", false);
  SoundFileR = ini.ReadString(s, "SoundFileR", "");
  RunProgramR = ini.ReadBool(s, "RunProgramR", false);
  ProgramPathR = ini.ReadString(s, "ProgramPathR", "");
  MaxrecordListed = ini.ReadInteger(s, "MaxrecordListed", 99);
}

// ---- Run control ------------------------------------------------------------------------

void TbaseMonitorItem::Start() {
  // A paused run resumes without renewing StartTime or starting a thread.
  if (State == StatePaused) {
    Resume();
    return;
  }
  if (State == StateRunning) return;
  // Written under the item's mutex because a run that is still ending may read it at the same
  // time.
  SetStartTime(Clock->Now());
  // A fresh stop source per run: stopping this run must not touch an older
  // run's thread that is still finishing, nor the other way round.
  StopSource = std::stop_source();
  // Created before State changes, so if it throws, the item stays stopped.
  auto notificator = CreateAlertDispatcher(*this);
  // HasThread is set before the launch and is not cleared again if the launch fails.
  HasThread = true;
  State = StateRunning;
  try {
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the item; that error, like
    // a failed thread launch, returns State to stopped.
    TdoMonitor::Launch(shared_from_this(), std::move(notificator), StopSource.get_token(),
                       GetWindowThread());
  } catch (...) {
    State = StateStopped;
    throw;
  }
}

void TbaseMonitorItem::Stop() {
  // Only this run's token is signalled; on the initial nostopstate source, request_stop has no
  // effect.
  StopSource.request_stop();
  State = StateStopped;
}

void TbaseMonitorItem::Pause() {
  // The exchange changes only a running item, so a stopped item stays stopped.
  std::uint8_t expected = StateRunning;
  State.compare_exchange_strong(expected, StatePaused);
}

void TbaseMonitorItem::Resume() {
  std::uint8_t expected = StatePaused;
  State.compare_exchange_strong(expected, StateRunning);
}

bool TbaseMonitorItem::InBlockOutWindow() const { return InBlockOutWindowAt(Clock->Now()); }

namespace {
// Time of day in whole milliseconds: comparing day fractions directly would
// let rounding decide whether 17:00:00 is still inside a window ending then.
std::int64_t TimeOfDayMs(TDateTime value) {
  // floor drops the date; 0.75 of a day becomes 64800000 ms, which is 18:00.
  return std::llround((value - std::floor(value)) * MSecsPerDay);
}
}  // namespace

bool TbaseMonitorItem::InBlockOutWindowAt(TDateTime now) const {
  if (!IsBlockOut) return false;
  // Both bounds are placed on the current day and are exclusive, so a window
  // whose end is not after its start (across midnight, or equal) never holds.
  const std::int64_t current = TimeOfDayMs(now);
  // With 09:00 to 17:00, noon is inside and 17:00 itself is not. With 22:00 to 06:00, any time
  // before 22:00 fails here, and 23:00 fails the end test.
  if (TimeOfDayMs(BlockOutStart) >= current) return false;
  return TimeOfDayMs(BlockOutEnd) > current;
}

std::uint64_t TbaseMonitorItem::SleepMilliseconds() const {
  // Interval 0 or negative gives 1000 ms, and 30 gives 30000. Widening before the multiplication
  // keeps the largest int32 value from overflowing.
  return static_cast<std::uint64_t>(std::max<std::int32_t>(Interval, 1)) * 1000u;
}
