#pragma once
// The item editor's pages of the failure actions (tsAlert) and of the
// recovery actions (tsAlertRecover): mail to a list of addresses from a
// template, a balloon, a sound, a program. The recovery page's controls carry
// the failure page's names with an "R" behind them; the failure page has
// the failure threshold, the recovery page the reminder flag instead.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TbaseMonitorItem;

namespace ui {

class TUpDown;
struct TItemEditorServices;

class TAlertPage : public QWidget {
  Q_OBJECT

 public:
  TAlertPage(bool recovery, const TItemEditorServices& services, QWidget* parent = nullptr);

  // The failure or the recovery fields of the item, as the page shows them.
  void Fill(const TbaseMonitorItem& item);
  void Build(TbaseMonitorItem& item) const;
  // Replaces the template list by `names`, none chosen.
  void SetTemplateNames(const QStringList& names);

  bool IsRecovery() const { return FRecovery; }

  TUpDown* udFailedTimes = nullptr;       // failure page only
  QCheckBox* CBResetReminder = nullptr;   // recovery page only
  QCheckBox* CBMailAlert = nullptr;       // enables EditMailAdd
  QPlainTextEdit* EditMailAdd = nullptr;  // one address per line
  QComboBox* cbMailTemplate = nullptr;
  QPushButton* btnTemplateSetting = nullptr;  // btnTemplateSetting2 on the recovery page
  QCheckBox* CBBaloonInfo = nullptr;
  QCheckBox* CBPlaySound = nullptr;  // enables the path, its browse and test buttons
  QLineEdit* EditSoundPath = nullptr;
  QPushButton* BtnSound = nullptr;
  QPushButton* BtnSndTest = nullptr;
  QCheckBox* CBRunProgram = nullptr;  // enables the path, its browse and test buttons
  QLineEdit* EditExePath = nullptr;
  QPushButton* BtnProgram = nullptr;
  QPushButton* BtnPrgTest = nullptr;

 private:
  void BrowseSound();
  void BrowseProgram();
  void TestSound() const;
  void TestProgram();

  bool FRecovery;
  const TItemEditorServices& FServices;
};

}  // namespace ui
