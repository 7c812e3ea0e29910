/*
 * Provides the factories that create each editor control with its object name and defaults, a
 * digits-only spin box, and a helper that ties enabled state to a check box. It also converts
 * multi-line text between CR LF storage and the LF that a QPlainTextEdit uses.
 */
#include "ui/EditorControls.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "config/UnitMultiLineMemIni.h"

namespace ui {

TUpDown::TUpDown(QWidget* parent, const char* name, int minimum, int maximum, int start)
    : QSpinBox(parent) {
  setObjectName(QString::fromLatin1(name));
  setRange(minimum, maximum);
  setValue(start);
  // Holding an arrow speeds the steps up.
  setAccelerated(true);
}

QValidator::State TUpDown::validate(QString& input, int& pos) const {
  // Any non-digit, including a minus sign or a space, is rejected before QSpinBox sees the text.
  // An empty text passes this loop and is left to the spin box's own check.
  for (const QChar c : input)
    if (c < u'0' || c > u'9') return QValidator::Invalid;
  return QSpinBox::validate(input, pos);
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& start) {
  auto* edit = new QLineEdit(start, parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QLineEdit* NewDigitsEdit(QWidget* parent, const char* name, const QString& start) {
  QLineEdit* edit = NewEdit(parent, name, start);
  // The validator is parented to the edit, so it is deleted with it. "[0-9]*" also accepts an
  // empty text, which PortFromText maps to the default.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

QLineEdit* NewPasswordEdit(QWidget* parent, const char* name) {
  QLineEdit* edit = NewEdit(parent, name);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  // The control is reparented into the row box, and the zero margins keep it aligned with controls
  // placed directly in the grid.
  control->setParent(box);
  row->addWidget(control);
  row->addWidget(new QLabel(unit, box));
  // The stretch pushes the control and its unit to the left instead of spreading them across the
  // row.
  row->addStretch(1);
  return box;
}

QLabel* NewCaption(QWidget* parent, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  // With a buddy, the caption's shortcut moves focus to that control.
  if (buddy != nullptr) label->setBuddy(buddy);
  return label;
}

void EnableWhileChecked(QCheckBox* box, std::initializer_list<QWidget*> controls) {
  const QList<QWidget*> list(controls);
  auto apply = [list](bool checked) {
    for (QWidget* control : list) control->setEnabled(checked);
  };
  // Applied once now, so the controls match the box before any toggle.
  apply(box->isChecked());
  // The list is captured by value, and the box is the connection's context, so the connection ends
  // when the box is destroyed.
  QObject::connect(box, &QCheckBox::toggled, box, apply);
}

int PortFromText(const QString& text, int defaultPort) {
  bool ok = false;
  const int port = text.toInt(&ok);
  // For example, "8080" gives 8080, while "" or "80a" fails toInt and gives defaultPort.
  return ok ? port : defaultPort;
}

QDialogButtonBox* NewOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QString MemoFromText(const std::string& text) {
  QString memo = QString::fromStdString(text);
  // "a\r\nb" becomes "a\nb"; a lone CR is left as it is.
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return memo;
}

// The reverse direction goes through NormalizeLineBreaks, applied after the conversion to UTF-8.
std::string TextFromMemo(const QString& memo) { return NormalizeLineBreaks(memo.toStdString()); }

}  // namespace ui
