#pragma once
// "Test now" of the item editor: one check of the item as it stands in the
// dialog (not saved), run as a cycle runs it but off the window thread, with
// its result line shown under the buttons. The dialog stays usable; the
// button reads "Testing..." meanwhile and a cancel button drops the test.
//
// The widget holds the two buttons; LabelTestResult is for the caller to
// place (a result line needs the whole width of the dialog).

#include <QWidget>
#include <functional>
#include <memory>

#include "engine/UnitBaseMonitorItem.h"

class QLabel;
class QPushButton;

namespace ui {

class TBackgroundTask;

class TItemTestNow : public QWidget {
  Q_OBJECT

 public:
  // `buildItem` makes the item to check from the dialog; an error it raises
  // is shown in place of a result.
  using TBuildItem = std::function<std::shared_ptr<TbaseMonitorItem>()>;
  explicit TItemTestNow(TBuildItem buildItem, QWidget* parent = nullptr);

  void StartTest();
  void CancelTest();
  bool Testing() const;
  // The last result line (or error) shown.
  QString ResultText() const;

  QPushButton* btnTestNow = nullptr;
  QPushButton* btnCancelTest = nullptr;  // shown while a test runs
  QLabel* LabelTestResult = nullptr;

 signals:
  void TestFinished();

 private:
  void ShowTesting(bool testing);
  void ShowResult(const TstatusInfo& result);
  void ShowError(const QString& text);

  TBuildItem FBuildItem;
  TBackgroundTask* FTask = nullptr;
  QString FResultText;
};

// One check of `item` on the calling thread, as a cycle runs it, without
// recording it: no statistics, no log line, no alert.
TstatusInfo CheckItemOnce(TbaseMonitorItem& item);

}  // namespace ui
