#pragma once
// The strip along the bottom of the history window that runs its work off
// the window thread: what is being done, a progress bar that follows the
// work's count, and a button that cancels it.
//
// A log of millions of lines takes seconds to read and to collect; the
// window must repaint and answer meanwhile, and the operator must be able to
// give up. One work runs at a time. Its outcome (what the window does with
// the result) runs on the window thread when the work ends, unless it was
// cancelled or the strip has gone meanwhile; a cancelled work stops at its
// next look at the stop request, within a few milliseconds.

#include <QWidget>
#include <functional>
#include <memory>

#include "history/HistoryTasks.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ui {
class TBackgroundTask;
}  // namespace ui

class THistoryWorkStrip : public QWidget {
  Q_OBJECT

 public:
  // What a work hands back to run on the window thread.
  using TOutcome = std::function<void()>;
  // Runs on the worker thread; counts in and watches `progress`. An error
  // it raises is reported through Failed.
  using TWork = std::function<TOutcome(THistoryProgress& progress)>;

  explicit THistoryWorkStrip(QWidget* parent = nullptr);

  // Shows the strip with `caption` and starts `work`. A work still running
  // is cancelled first.
  void Run(const QString& caption, TWork work);
  // Asks the running work to stop and drops its outcome; nothing when idle.
  void Cancel();
  bool Busy() const { return FBusy; }

  QLabel* Caption() const { return FCaption; }
  QProgressBar* Bar() const { return FBar; }
  QPushButton* CancelButton() const { return FCancel; }

 signals:
  // Whenever a work starts or ends (done, failed or cancelled).
  void BusyChanged(bool busy);
  // The operator (or Cancel) stopped the work.
  void Cancelled();
  // The work raised an error; `message` is its text.
  void Failed(const QString& message);

 private:
  void SetBusy(bool busy);
  void ShowProgress();

  QLabel* FCaption;
  QProgressBar* FBar;
  QPushButton* FCancel;
  QTimer* FPoll;
  ui::TBackgroundTask* FTask;
  std::shared_ptr<THistoryProgress> FProgress;
  bool FBusy = false;
};
