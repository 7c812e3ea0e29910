#pragma once
// The regular report mail: a heartbeat mail every "Interval" minutes while
// "RegEmail"/"SendRegEmail" is on, so that the operator notices when the
// mails stop coming. It carries no monitoring data.
//
// A window-thread timer ticks every second while the option is off, so the
// first mail goes out within about a second of switching it on; each tick
// that sends a mail sets the timer to "Interval" minutes. The options are
// read afresh at every tick.

#include <chrono>
#include <memory>

#include "platform/WindowThread.h"

class TCustomIniFile;
class TMailSender;

class TRegularMail {
 public:
  static constexpr std::chrono::milliseconds FirstInterval{1000};

  // Starts FTimer on `windowThread` (the process's window thread when null);
  // each tick reads the options store `options`, which outlives the object;
  // mails go through `sender` (mail threads when null).
  explicit TRegularMail(const TCustomIniFile& options,
                        std::shared_ptr<TWindowThread> windowThread = nullptr,
                        std::shared_ptr<TMailSender> sender = nullptr);
  ~TRegularMail();  // stops FTimer
  TRegularMail(const TRegularMail&) = delete;
  TRegularMail& operator=(const TRegularMail&) = delete;

  // The tick handler, on the window thread.
  void RegularMailTick();
  // The timer's current interval.
  std::chrono::milliseconds Interval() const { return FInterval; }

 private:
  void SetInterval(std::chrono::milliseconds interval);

  const TCustomIniFile& Options;
  std::shared_ptr<TWindowThread> Window;
  std::shared_ptr<TMailSender> Sender;
  TWindowThread::TimerId FTimer = 0;
  std::chrono::milliseconds FInterval = FirstInterval;
};
