#pragma once
// The connectivity guard's place in the status bar: one of three icons
// (online, offline, unknown), the state text, and the "设置..." link that
// opens the options dialog on its connection page. A permanent status-bar
// widget, so no message ever hides it.

#include <QWidget>

#include "guard/GuardReaction.h"

class QLabel;
class QToolButton;

namespace ui {

class TGuardIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit TGuardIndicator(QWidget* parent = nullptr);

  // Shows the text and exactly one icon of `view`. A view without text (an
  // unknown state) changes nothing.
  void Show(const TConnectionStateView& view);

  QString Text() const;
  // The icon shown now.
  TConnectionIcon Icon() const { return FIcon; }
  QLabel* IconLabel(TConnectionIcon icon) const;
  QToolButton* SettingsLink() const { return FSettings; }

 signals:
  void SettingsRequested();

 private:
  QLabel* FImgOnline;
  QLabel* FImgOffLine;
  QLabel* FImgUnKnow;
  QLabel* FLabelLocalNet;
  QToolButton* FSettings;
  TConnectionIcon FIcon = TConnectionIcon::Unknown;
};

}  // namespace ui
