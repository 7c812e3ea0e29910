#include "history/widgets/HistoryWorkStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "ui/BackgroundTask.h"

namespace {

// The bar's scale: tenths of a percent.
constexpr int BarSteps = 1000;
// How often the bar follows the count: often enough to look smooth, rarely
// enough to cost the window nothing.
constexpr int PollMilliseconds = 50;

}  // namespace

THistoryWorkStrip::THistoryWorkStrip(QWidget* parent)
    : QWidget(parent),
      FCaption(new QLabel(this)),
      FBar(new QProgressBar(this)),
      FCancel(new QPushButton(tr("中止(&S)"), this)),
      FPoll(new QTimer(this)),
      FTask(new ui::TBackgroundTask(this)) {
  FCancel->setObjectName("btnCancelWork");
  FBar->setRange(0, BarSteps);
  FBar->setTextVisible(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FCaption);
  layout->addWidget(FBar, 1);
  layout->addWidget(FCancel);
  FPoll->setInterval(PollMilliseconds);
  connect(FPoll, &QTimer::timeout, this, &THistoryWorkStrip::ShowProgress);
  connect(FCancel, &QPushButton::clicked, this, &THistoryWorkStrip::Cancel);
  setVisible(false);
}

void THistoryWorkStrip::Run(const QString& caption, TWork work) {
  Cancel();
  auto progress = std::make_shared<THistoryProgress>();
  FProgress = progress;
  FCaption->setText(caption);
  FBar->setRange(0, 0);  // busy until the work knows its size
  // The work reaches the strip only through its outcome, which the task
  // runs on the window thread while the strip lives.
  auto body = [this, progress, work = std::move(work)]() -> ui::TBackgroundTask::TOutcome {
    TOutcome outcome;
    QString error;
    try {
      outcome = work(*progress);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    } catch (...) {
      error = tr("Unexpected error");
    }
    return [this, outcome = std::move(outcome), error] {
      SetBusy(false);
      if (!error.isEmpty()) {
        emit Failed(error);
      } else if (outcome) {
        outcome();  // may Run the next work
      }
    };
  };
  try {
    FTask->Start(std::move(body));
  } catch (const std::exception& e) {  // no thread to be had
    emit Failed(QString::fromStdString(e.what()));
    return;
  }
  SetBusy(true);
}

void THistoryWorkStrip::Cancel() {
  if (!FBusy) return;
  FProgress->RequestStop();
  FTask->Cancel();
  SetBusy(false);
  emit Cancelled();
}

void THistoryWorkStrip::SetBusy(bool busy) {
  if (busy == FBusy) return;
  FBusy = busy;
  setVisible(busy);
  if (busy) {
    FPoll->start();
  } else {
    FPoll->stop();
  }
  emit BusyChanged(busy);
}

void THistoryWorkStrip::ShowProgress() {
  const std::uint64_t total = FProgress->Total.load(std::memory_order_relaxed);
  if (total == 0) return;
  const std::uint64_t done = FProgress->Done.load(std::memory_order_relaxed);
  FBar->setRange(0, BarSteps);
  FBar->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * BarSteps / total));
}
