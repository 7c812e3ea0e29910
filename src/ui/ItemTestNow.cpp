/*
 * Runs a single check of the item being edited on a TBackgroundTask and shows the outcome beside
 * the test button. StartTest builds an item through the supplied builder and starts the task. The
 * outcome closure the task returns then resets the buttons, shows the result and emits
 * TestFinished. CancelTest cancels the task and shows a cancelled note. ResultText keeps the last
 * text shown, whether a result or an error.
 */
#include "ui/ItemTestNow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "engine/MonitorThread.h"
#include "ui/BackgroundTask.h"
#include "ui/EditorControls.h"

namespace ui {

TstatusInfo CheckItemOnce(TbaseMonitorItem& item) {
  // The start time is taken before the check, so a thrown error still reports when the check
  // began.
  const TDateTime began = item.Clock->Now();
  try {
    return CheckOnce(item);
  } catch (const std::exception& e) {
    // A kind's check lets no error out; should one do so anyway, it is
    // still this check's failure.
    return {began, 1, 0, e.what()};
  }
}

TItemTestNow::TItemTestNow(TBuildItem buildItem, QWidget* parent)
    : QWidget(parent),
      btnTestNow(NewButton(this, "btnTestNow", tr("立即测试"))),
      btnCancelTest(NewButton(this, "btnCancelTest", tr("取消测试"))),
      LabelTestResult(new QLabel(this)),
      FBuildItem(std::move(buildItem)),
      FTask(new TBackgroundTask(this)) {
  LabelTestResult->setObjectName("LabelTestResult");
  LabelTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelTestResult->setWordWrap(true);
  LabelTestResult->hide();
  btnTestNow->setAutoDefault(false);
  btnCancelTest->setAutoDefault(false);
  btnCancelTest->hide();
  connect(btnTestNow, &QPushButton::clicked, this, &TItemTestNow::StartTest);
  connect(btnCancelTest, &QPushButton::clicked, this, &TItemTestNow::CancelTest);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(btnTestNow);
  row->addWidget(btnCancelTest);
}

bool TItemTestNow::Testing() const { return FTask->Running(); }
QString TItemTestNow::ResultText() const { return FResultText; }

void TItemTestNow::StartTest() {
  // A second click while a check runs is ignored.
  if (Testing()) return;
  std::shared_ptr<TbaseMonitorItem> item;
  try {
    // If the builder or the start throws, the error is shown and the buttons stay in their idle
    // state.
    item = FBuildItem();
    // The outcome runs only while the task, a child of this widget, lives.
    FTask->Start([this, item]() -> TBackgroundTask::TOutcome {
      const TstatusInfo result = CheckItemOnce(*item);
      // The check's result is copied into the outcome, which the task runs after the check
      // finishes.
      return [this, result] {
        ShowTesting(false);
        ShowResult(result);
        emit TestFinished();
      };
    });
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
    return;
  }
  // The testing state is shown only after the task has started.
  ShowTesting(true);
}

void TItemTestNow::CancelTest() {
  FTask->Cancel();
  // The buttons return to idle at once, and the note replaces any earlier result.
  ShowTesting(false);
  ShowError(tr("Test cancelled"));
}

void TItemTestNow::ShowTesting(bool testing) {
  btnTestNow->setText(testing ? tr("Testing...") : tr("立即测试"));
  btnTestNow->setEnabled(!testing);
  btnCancelTest->setVisible(testing);
  if (testing) LabelTestResult->hide();
}

void TItemTestNow::ShowResult(const TstatusInfo& result) {
  std::string line = TbaseMonitorItem::FormatLogLine(result);
  if (line.size() >= 2) line.resize(line.size() - 2);  // the CR LF
  FResultText = QString::fromStdString(line);
  // Green for status 0 and red for any other status.
  LabelTestResult->setStyleSheet(result.Status == 0 ? QStringLiteral("color: #1a7f37;")
                                                    : QStringLiteral("color: #c62828;"));
  LabelTestResult->setText(FResultText);
  LabelTestResult->show();
}

void TItemTestNow::ShowError(const QString& text) {
  FResultText = text;
  // Errors always show in the failure colour.
  LabelTestResult->setStyleSheet(QStringLiteral("color: #c62828;"));
  LabelTestResult->setText(text);
  LabelTestResult->show();
}

}  // namespace ui
