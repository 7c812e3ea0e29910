#pragma once
// The whole message log with times, newest at the bottom; not modal, so the
// operator can keep it open beside the main window.

#include <QDialog>

class QTreeView;

namespace ui {

class TMessageLog;

class TMessageLogDialog : public QDialog {
  Q_OBJECT

 public:
  TMessageLogDialog(TMessageLog& log, QWidget* parent = nullptr);

  QTreeView* View() const { return FView; }

 private:
  QTreeView* FView;
};

}  // namespace ui
