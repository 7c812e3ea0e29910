/*
 * Draws the connectivity guard's state in the status bar from a TConnectionStateView. Show chooses
 * the state text by code, or the paused text, and makes one of three fixed-size icon labels
 * visible. It records which icon is shown so Icon() can report it. The link button only forwards
 * its click as SettingsRequested.
 */
#include "ui/GuardIndicator.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <iterator>

namespace ui {

namespace {

// Each icon is rendered at 17 by 17 and the label fixed to that size, so switching icons never
// moves the text.
QLabel* StatusIcon(const char* resource, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(QIcon(resource).pixmap(17, 17));
  label->setFixedSize(17, 17);
  return label;
}

// The window's own texts of the guard's states (the guard's texts stay those
// of the log and --headless), by state code; the last one when a report of
// state 2 paused every item.
constexpr const char* StateTexts[] = {
    QT_TRANSLATE_NOOP("ui::TGuardIndicator", "Initializing internet connection check"),
    QT_TRANSLATE_NOOP("ui::TGuardIndicator", "Did not setup internet connection check"),
    QT_TRANSLATE_NOOP("ui::TGuardIndicator", "Internet connection error"),
    QT_TRANSLATE_NOOP("ui::TGuardIndicator", "Internet connection OK"),
};
// QT_TRANSLATE_NOOP only marks the strings under the class's context. The tr() call in Show
// translates them when they are displayed, so the current language applies.
constexpr const char* PausedText =
    QT_TRANSLATE_NOOP("ui::TGuardIndicator", "Internet connection error, all monitoring paused");

}  // namespace

TGuardIndicator::TGuardIndicator(QWidget* parent)
    : QWidget(parent),
      FImgOnline(StatusIcon(":/main/net-online.svg", this)),
      FImgOffLine(StatusIcon(":/main/net-offline.svg", this)),
      FImgUnKnow(StatusIcon(":/main/net-unknown.svg", this)),
      FLabelLocalNet(new QLabel(this)),
      FSettings(new QToolButton(this)) {
  FSettings->setText(tr("设置..."));
  FSettings->setAutoRaise(true);
  FSettings->setCursor(Qt::PointingHandCursor);
  // The style sheet strips the button's frame and colours and underlines it on hover, so it looks
  // like a link.
  FSettings->setStyleSheet(
      "QToolButton { color: #0645ad; border: none; padding: 0 2px; }"
      "QToolButton:hover { text-decoration: underline; }");
  connect(FSettings, &QToolButton::clicked, this, &TGuardIndicator::SettingsRequested);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(3);
  layout->addWidget(FImgOnline);
  layout->addWidget(FImgOffLine);
  layout->addWidget(FImgUnKnow);
  layout->addWidget(FLabelLocalNet, 1);
  layout->addWidget(FSettings);
  // As wide as the first status panel, however short the text.
  setMinimumWidth(400);
  // Starts from the view of state code 0, so the label has a text and an icon before the first
  // report arrives.
  Show(ConnectionStateView(0));
}

void TGuardIndicator::Show(const TConnectionStateView& view) {
  if (view.Text.empty()) return;
  // A state code beyond the four texts is ignored the same way as an empty text, leaving label and
  // icon unchanged.
  if (view.State >= std::size(StateTexts)) return;
  // Paused takes precedence over the state code: a paused view always shows PausedText, whatever
  // its State.
  FLabelLocalNet->setText(tr(view.Paused ? PausedText : StateTexts[view.State]));
  FIcon = view.Icon;
  // Each icon is compared with the view's icon, so exactly one of the three labels is visible.
  FImgOnline->setVisible(view.Icon == TConnectionIcon::Online);
  FImgOffLine->setVisible(view.Icon == TConnectionIcon::Offline);
  FImgUnKnow->setVisible(view.Icon == TConnectionIcon::Unknown);
}

QString TGuardIndicator::Text() const { return FLabelLocalNet->text(); }

QLabel* TGuardIndicator::IconLabel(TConnectionIcon icon) const {
  switch (icon) {
    case TConnectionIcon::Online:
      return FImgOnline;
    case TConnectionIcon::Offline:
      return FImgOffLine;
    case TConnectionIcon::Unknown:
    // Any value other than Online or Offline yields the unknown icon's label.
    default:
      return FImgUnKnow;
  }
}

}  // namespace ui
