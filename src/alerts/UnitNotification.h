#pragma once
// The alert dispatcher of one run of an item. After each recorded check the
// item's monitor thread calls Notify, which counts failures toward the
// item's FailedTimes and runs the failure action set once at the threshold,
// and the recovery action set once at the first success after it.
//
// Episode states (FailureAlerted, RecoveryAlerted):
//   counting (false, false): a failure counts, or at the threshold runs the
//                            failure set and goes to alerted
//   alerted  (true,  false): failures do nothing; a success runs the recovery
//                            set and goes back to counting from 0 (with
//                            ResetReminder) or to finished
//   finished (true,  true):  nothing runs until the item is started again
//
// An action set runs, each only if its flag is set, in this order: mail
// (composed from the set's template on this thread, sent on its own
// thread), balloon (stored flag without an action), sound, program. No
// action reports back, so each runs whatever became of the one before.

#include <memory>
#include <string>

#include "alerts/UnitSendMailThread.h"
#include "engine/AlertDispatcher.h"
#include "platform/ProgramLauncher.h"
#include "platform/SoundPlayer.h"

class TbaseMonitorItem;
class TCustomIniFile;
struct TstatusInfo;

// What the dispatcher performs its actions through.
struct TAlertServices {
  std::shared_ptr<TMailSender> Mail;
  std::shared_ptr<TSoundPlayer> Sound;
  std::shared_ptr<TProgramLauncher> Programs;
};
// Mail threads with the standard time-outs, libcanberra, posix_spawnp.
TAlertServices DefaultAlertServices();

class TNotificator : public TAlertDispatcher {
 public:
  enum class TActionSet { Failure, Recovery };

  // `options`: the options store each mail reads its server settings from;
  // it outlives the dispatcher.
  TNotificator(TbaseMonitorItem& item, const TCustomIniFile& options, TAlertServices services);

  // Judges `result.Status` (0 success, 1 failure, anything else is ignored)
  // and runs an action set when the rules say so; mails report `result`.
  void Notify(const TstatusInfo& result) override;

  int FailCount() const { return FailCount_; }
  bool FailureAlerted() const { return FailureAlerted_; }
  bool RecoveryAlerted() const { return RecoveryAlerted_; }

 private:
  void RunActions(TActionSet set, const TstatusInfo& result);
  void SendAlertMail(const std::string& recipients, const std::string& subject,
                     const std::string& body);
  void PlayAlertSound(const std::string& fileName);
  void RunAlertProgram(const std::string& programLine);

  TbaseMonitorItem& Item;
  const TCustomIniFile& Options;
  TAlertServices Services;
  int FailCount_ = 0;
  bool FailureAlerted_ = false;
  bool RecoveryAlerted_ = false;
};

// Removes leading and trailing blanks and control characters.
std::string TrimControl(const std::string& text);

// Starts a program line (words split as a POSIX shell would, no shell
// involved; see platform/ProgramLauncher.h). Returns the reason when the
// program could not be started, else an empty text. The item editor's test
// button shows that reason; alerts ignore it.
std::string RunCommandLine(const std::string& programLine);

// Makes every later item start create a TNotificator with `services`,
// reading the options store `options` (which lives as long as the program).
void InstallNotificator(const TCustomIniFile& options,
                        TAlertServices services = DefaultAlertServices());
