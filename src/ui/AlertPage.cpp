/*
 * Builds one of the item editor's two action pages and copies one set of an item's action fields
 * into its controls and back. The constructor creates the controls, giving the recovery page's
 * copies the same object names with an "R" appended, and lays them out in a grid. Fill and Build
 * choose the failure or the recovery fields through a table of member pointers, so both pages
 * share one body of code. SetTemplateNames must come before Fill, because Fill can only choose a
 * template that is already in the list. The browse and test buttons use the prompts, the sound
 * player and the program launcher held in the services.
 */
#include "ui/AlertPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "platform/ProgramLauncher.h"
#include "platform/SoundPlayer.h"
#include "ui/EditorControls.h"
#include "ui/ItemEditorServices.h"
#include "ui/OperatorPrompts.h"

namespace ui {

namespace {

// The item fields of one action set.
struct TActionFields {
  // Each member points to a TbaseMonitorItem field and is used as item.*f.Field, so a single table
  // names a whole action set.
  bool TbaseMonitorItem::*MailAlert;
  std::string TbaseMonitorItem::*MailAdd;
  std::string TbaseMonitorItem::*MailTemplate;
  bool TbaseMonitorItem::*ShowBaloonInfo;
  bool TbaseMonitorItem::*PlaySound;
  std::string TbaseMonitorItem::*SoundFile;
  bool TbaseMonitorItem::*RunProgram;
  std::string TbaseMonitorItem::*ProgramPath;
};

// The failure set, made of the unsuffixed fields. The initialisation is positional, so the order
// must match TActionFields member for member.
constexpr TActionFields FailureFields{
    &TbaseMonitorItem::MailAlert,    &TbaseMonitorItem::MailAdd,
    &TbaseMonitorItem::MailTemplate, &TbaseMonitorItem::ShowBaloonInfo,
    &TbaseMonitorItem::PlaySound,    &TbaseMonitorItem::SoundFile,
    &TbaseMonitorItem::RunProgram,   &TbaseMonitorItem::ProgramPath};
// The recovery set uses the same fields with an "R" suffix, in the same order. Swapping two
// members of the same type would still compile but would read and write the wrong field.
constexpr TActionFields RecoveryFields{
    &TbaseMonitorItem::MailAlertR,    &TbaseMonitorItem::MailAddR,
    &TbaseMonitorItem::MailTemplateR, &TbaseMonitorItem::ShowBaloonInfoR,
    &TbaseMonitorItem::PlaySoundR,    &TbaseMonitorItem::SoundFileR,
    &TbaseMonitorItem::RunProgramR,   &TbaseMonitorItem::ProgramPathR};

}  // namespace

// FServices is a reference, so the services must outlive the page.
TAlertPage::TAlertPage(bool recovery, const TItemEditorServices& services, QWidget* parent)
    : QWidget(parent), FRecovery(recovery), FServices(services) {
  // The recovery page's controls are the failure page's with an "R".
  const auto name = [recovery](const char* base) {
    // For example, "CBMailAlert" becomes "CBMailAlertR" on the recovery page.
    return QByteArray(base) + (recovery ? "R" : "");
  };
  auto* group = new QGroupBox(recovery ? tr("恢复提示") : tr("错误提示"), this);
  // Created top to bottom, so the tab key follows the layout.
  if (recovery) {
    // Only one of CBResetReminder and udFailedTimes is created; the other stays null, so Fill and
    // Build check FRecovery before using either.
    CBResetReminder = NewCheckBox(group, "CBResetReminder",
                                  tr("恢复提醒(remind when server failed again)"), true);
  } else {
    udFailedTimes = new TUpDown(group, "udFailedTimes", 1, 600, 1);
  }
  CBMailAlert = NewCheckBox(group, name("CBMailAlert").constData(), tr("发送邮件到:"), false);
  EditMailAdd = new QPlainTextEdit(group);
  EditMailAdd->setObjectName(name("EditMailAdd"));
  EditMailAdd->setTabChangesFocus(true);
  // Fits three lines of text plus 12 pixels of frame; with a line spacing of 16 that is 60 pixels.
  EditMailAdd->setFixedHeight(EditMailAdd->fontMetrics().lineSpacing() * 3 + 12);
  cbMailTemplate = new QComboBox(group);
  cbMailTemplate->setObjectName(name("cbMailTemplate"));
  cbMailTemplate->setMinimumContentsLength(16);
  // This name does not go through name(): the recovery page uses "btnTemplateSetting2", not
  // "btnTemplateSettingR".
  btnTemplateSetting = NewButton(group, recovery ? "btnTemplateSetting2" : "btnTemplateSetting",
                                 tr("邮件模板设置..."));
  // The button is usable only when the services hold a template manager.
  btnTemplateSetting->setEnabled(static_cast<bool>(services.TemplateManager));
  CBBaloonInfo = NewCheckBox(group, name("CBBaloonInfo").constData(), tr("显示气球提示"), false);
  CBPlaySound = NewCheckBox(group, name("CBPlaySound").constData(), tr("播放声音:"), false);
  EditSoundPath = NewEdit(group, name("EditSoundPath").constData());
  BtnSound = NewButton(group, name("BtnSound").constData(), tr("声音文件..."));
  BtnSndTest = NewButton(group, name("BtnSndTest").constData(), tr("测试"));
  CBRunProgram = NewCheckBox(group, name("CBRunProgram").constData(),
                             recovery ? tr("执行程序:") : tr("运行程序:"), false);
  EditExePath = NewEdit(group, name("EditExePath").constData());
  BtnProgram = NewButton(group, name("BtnProgram").constData(), tr("程序..."));
  BtnPrgTest = NewButton(group, name("BtnPrgTest").constData(), tr("测试"));

  // The template combo box is not in this list, so it stays enabled while mail is off.
  EnableWhileChecked(CBMailAlert, {EditMailAdd});
  EnableWhileChecked(CBPlaySound, {EditSoundPath, BtnSound, BtnSndTest});
  EnableWhileChecked(CBRunProgram, {EditExePath, BtnProgram, BtnPrgTest});
  connect(BtnSound, &QPushButton::clicked, this, &TAlertPage::BrowseSound);
  connect(BtnProgram, &QPushButton::clicked, this, &TAlertPage::BrowseProgram);
  connect(BtnSndTest, &QPushButton::clicked, this, &TAlertPage::TestSound);
  connect(BtnPrgTest, &QPushButton::clicked, this, &TAlertPage::TestProgram);

  // Four columns: the check box, its field, the browse button and the test button. Rows that span
  // 1 by 4 fill the full width.
  auto* grid = new QGridLayout(group);
  int row = 0;
  if (recovery) {
    grid->addWidget(new QLabel(tr("当服务器恢复正常的时候,将执行下面的动作."), group), row++, 0, 1,
                    4);
    grid->addWidget(CBResetReminder, row++, 0, 1, 4);
  } else {
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(new QLabel(tr("如果持续失败"), group));
    threshold->addWidget(udFailedTimes);
    threshold->addWidget(new QLabel(tr("次"), group));
    threshold->addStretch(1);
    grid->addLayout(threshold, row++, 0, 1, 4);
  }
  // Aligned to the top so the check box stays level with the first line of the three-line address
  // box.
  grid->addWidget(CBMailAlert, row, 0, Qt::AlignTop);
  grid->addWidget(EditMailAdd, row++, 1, 1, 3);
  grid->addWidget(NewCaption(group, tr("邮件模板: "), cbMailTemplate), row, 0);
  grid->addWidget(cbMailTemplate, row, 1);
  grid->addWidget(btnTemplateSetting, row++, 2, 1, 2);
  grid->addWidget(CBBaloonInfo, row++, 0, 1, 4);
  grid->addWidget(CBPlaySound, row, 0);
  grid->addWidget(EditSoundPath, row, 1);
  grid->addWidget(BtnSound, row, 2);
  grid->addWidget(BtnSndTest, row++, 3);
  grid->addWidget(CBRunProgram, row, 0);
  grid->addWidget(EditExePath, row, 1);
  grid->addWidget(BtnProgram, row, 2);
  grid->addWidget(BtnPrgTest, row++, 3);
  if (!recovery) {
    // Lines are split into words as a shell would, but never run by one.
    grid->addWidget(new QLabel(tr("可以参照下面的参数: "), group), row++, 1, 1, 3);
    auto* example =
        new QLabel(QStringLiteral("/usr/local/bin/notify-admin --host \"web 1\" --level 2"), group);
    example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(example, row++, 1, 1, 3);
  }
  // Column 1, which holds the fields, takes the spare width. The stretch on the empty row below
  // the last one pushes all rows to the top.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
}

void TAlertPage::Fill(const TbaseMonitorItem& item) {
  // Both methods choose the same table from FRecovery, so Build writes back exactly the fields
  // that Fill read.
  const TActionFields& f = FRecovery ? RecoveryFields : FailureFields;
  if (FRecovery) {
    CBResetReminder->setChecked(item.ResetReminder);
  } else {
    udFailedTimes->setValue(item.FailedTimes);
  }
  CBMailAlert->setChecked(item.*f.MailAlert);
  EditMailAdd->setPlainText(MemoFromText(item.*f.MailAdd));
  // Only an entry of exactly that name is chosen.
  cbMailTemplate->setCurrentIndex(cbMailTemplate->findText(
      ToQ(item.*f.MailTemplate), Qt::MatchExactly | Qt::MatchCaseSensitive));
  CBBaloonInfo->setChecked(item.*f.ShowBaloonInfo);
  CBPlaySound->setChecked(item.*f.PlaySound);
  EditSoundPath->setText(ToQ(item.*f.SoundFile));
  CBRunProgram->setChecked(item.*f.RunProgram);
  EditExePath->setText(ToQ(item.*f.ProgramPath));
}

void TAlertPage::Build(TbaseMonitorItem& item) const {
  const TActionFields& f = FRecovery ? RecoveryFields : FailureFields;
  if (FRecovery) {
    item.ResetReminder = CBResetReminder->isChecked();
  } else {
    item.FailedTimes = udFailedTimes->value();
  }
  item.*f.MailAlert = CBMailAlert->isChecked();
  item.*f.MailAdd = TextFromMemo(EditMailAdd->toPlainText());
  // When no entry is chosen, an empty name is stored instead of the combo's text. So a saved
  // template name missing from the list is read by Fill as index -1 and cleared by the next Build.
  item.*f.MailTemplate =
      cbMailTemplate->currentIndex() < 0 ? std::string() : FromQ(cbMailTemplate->currentText());
  item.*f.ShowBaloonInfo = CBBaloonInfo->isChecked();
  item.*f.PlaySound = CBPlaySound->isChecked();
  // Paths are stored as typed, without trimming, while the test buttons trim them.
  item.*f.SoundFile = FromQ(EditSoundPath->text());
  item.*f.RunProgram = CBRunProgram->isChecked();
  item.*f.ProgramPath = FromQ(EditExePath->text());
}

void TAlertPage::SetTemplateNames(const QStringList& names) {
  cbMailTemplate->clear();
  cbMailTemplate->addItems(names);
  // Leaves no template chosen, so a Build before the next Fill stores an empty template name.
  cbMailTemplate->setCurrentIndex(-1);
}

void TAlertPage::BrowseSound() {
  const QString file =
      FServices.Prompts->OpenFileName(this, tr("声音文件"), tr("Sound files (*.wav *.oga *.ogg)"));
  // An empty result means the dialog was cancelled, and the current path is kept.
  if (!file.isEmpty()) EditSoundPath->setText(file);
}

void TAlertPage::BrowseProgram() {
  const QString file = FServices.Prompts->OpenFileName(this, tr("程序"), QString());
  if (!file.isEmpty()) EditExePath->setText(file);
}

void TAlertPage::TestSound() const {
  // Trims before playing: " alarm.wav " plays "alarm.wav", while Build still stores the spaces.
  FServices.Sound->Play(FromQ(EditSoundPath->text().trimmed()));
}

void TAlertPage::TestProgram() {
  // Run returns an error text; an empty text means it succeeded, so only a failure shows a
  // warning.
  const std::string error = FServices.Programs->Run(FromQ(EditExePath->text().trimmed()));
  if (!error.empty()) FServices.Prompts->Warning(this, ToQ(error));
}

}  // namespace ui
