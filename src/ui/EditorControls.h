#pragma once
// The small controls the item editor's pages are made of, each created with
// its form name (objectName) so a page reads like its table of controls, and
// the enabling rule that ties controls to a check box.

#include <QSpinBox>
#include <QString>
#include <initializer_list>
#include <string>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// An edit with up-down arrows whose value stays within its range; only the
// digits 0 to 9 can be typed (other keys are discarded), and a value set
// outside the range shows as the nearest end of it.
class TUpDown : public QSpinBox {
  Q_OBJECT

 public:
  TUpDown(QWidget* parent, const char* name, int minimum, int maximum, int start);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
};

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& start = {});
// Takes only the digits 0 to 9 (port numbers).
QLineEdit* NewDigitsEdit(QWidget* parent, const char* name, const QString& start);
// Shows dots, never the text.
QLineEdit* NewPasswordEdit(QWidget* parent, const char* name);
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked);
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
// `control` with a unit text behind it ("秒"), on a row of its own width.
QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit);
QLabel* NewCaption(QWidget* parent, const QString& caption, QWidget* buddy = nullptr);

// Enables `controls` exactly while `box` is checked: now, and on every
// change of the box, a change made by filling the editor included.
void EnableWhileChecked(QCheckBox* box, std::initializer_list<QWidget*> controls);

// A port edit's text as a number, or `defaultPort` when it is not one.
int PortFromText(const QString& text, int defaultPort);

// The OK and cancel buttons of a small dialog, OK the default button; they
// close the dialog with Accepted and Rejected.
QDialogButtonBox* NewOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText);

// A multi-line value (CR LF line breaks) as a memo shows it, and back.
QString MemoFromText(const std::string& text);
std::string TextFromMemo(const QString& memo);

inline QString ToQ(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQ(const QString& text) { return text.toStdString(); }

}  // namespace ui
