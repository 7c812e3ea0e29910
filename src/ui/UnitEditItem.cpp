/*
 * A dialog that edits one monitoring item of any kind that has a detail page. The constructor
 * builds a name and interval row, a tab widget with the detail pages plus alert, recovery-alert
 * and other-settings pages, and a button row; SetServiceType then shows only the detail tab of the
 * chosen kind. FillItemEditor loads an existing item into the controls, choosing its kind first,
 * and BuildItemFromEditor makes a new item of the chosen kind from them; the test-now control uses
 * the same builder. On OK, empty times are filled and the URL normalised before the fields are
 * checked and the dialog accepts.
 */
#include "ui/UnitEditItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>
#include <utility>

#include "alerts/UnitTMailTemplate.h"
#include "checks/UnitDnsMonitorItem.h"
#include "checks/UnitPingMonitorItem.h"
#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitdbMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "checks/UnithttpsMonitorItem.h"
#include "config/UnitPublicFunctions.h"
#include "engine/UnitMonitorItems.h"
#include "platform/ProgramLauncher.h"
#include "platform/SoundPlayer.h"
#include "platform/TextUtil.h"
#include "ui/AlertPage.h"
#include "ui/ConnectionStringDialog.h"
#include "ui/DbItemPage.h"
#include "ui/DnsItemPage.h"
#include "ui/EditorControls.h"
#include "ui/HttpItemPage.h"
#include "ui/ItemTestNow.h"
#include "ui/LineServiceItemPage.h"
#include "ui/OperatorPrompts.h"
#include "ui/OtherSettingsPage.h"
#include "ui/PingItemPage.h"

namespace ui {

namespace {

struct TKindCaptions {
  const char* Dialog;
  const char* Page;
};

// Indexed by kind code, in the same order as FPages: the dialog title and the detail tab's caption
// of each kind. QT_TRANSLATE_NOOP only marks the strings; SetServiceType translates them when it
// uses them.
constexpr TKindCaptions KindCaptions[TfrmEditItem::KindCount] = {
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "HTTP Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "HTTP Monitoring")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "HTTPS Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "HTTPS Monitoring")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "FTP Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "FTP 监测")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "SMTP Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "SMTP 监测")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "POP3 Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "POP3 监测")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "PING Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "PING")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "DNS Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "DNS 监测")},
    {QT_TRANSLATE_NOOP("ui::TfrmEditItem", "Database Monitoring Item"),
     QT_TRANSLATE_NOOP("ui::TfrmEditItem", "Database 监测")},
};

// Fills each service the caller left unset. The default NameExists says no name is taken, so
// without a real one any name passes the uniqueness check.
TItemEditorServices WithDefaults(TItemEditorServices services) {
  if (!services.Sound) services.Sound = SystemSoundPlayer();
  if (!services.Programs) services.Programs = std::make_shared<TSpawnProgramLauncher>();
  if (!services.BuildConnectionString) services.BuildConnectionString = BuildConnectionStringDialog;
  if (!services.NameExists) services.NameExists = [](const std::string&) { return false; };
  return services;
}

// Gives no names when neither the given store nor TemplatesIni is set; otherwise the templates are
// loaded, which may throw, and FillTemplateLists catches that.
QStringList TemplateNames(TMultiLineMemIniFile* store) {
  QStringList names;
  if (store == nullptr && TemplatesIni == nullptr) return names;
  TMailTemplateList templates(store);
  templates.LoadFromFile();
  for (int i = 0; i < templates.Count(); ++i) names << ToQ(templates.GetByIndex(i).Name);
  return names;
}

}  // namespace

std::string NormalizedUrl(std::uint8_t kind, const std::string& text) {
  if (kind != ThttpMonitorItem::KindCode && kind != ThttpsMonitorItem::KindCode) return text;
  const char* scheme = kind == ThttpMonitorItem::KindCode ? "http://" : "https://";
  return ContainsNoCaseAscii(text, scheme) ? text : scheme + text;
}

TfrmEditItem::TfrmEditItem(TItemEditorServices services, QWidget* parent)
    : QDialog(parent), FServices(WithDefaults(std::move(services))) {
  // Created top to bottom, so the tab key follows the layout.
  EditName = NewEdit(this, "EditName");
  // The interval is in seconds, from 1 to 32767, in steps of 1.
  udInterval = new TUpDown(this, "udInterval", 1, 32767, 1);
  QWidget* nameRow = NameRow();
  pcAdvanced = new QTabWidget(this);
  pcAdvanced->setObjectName("pcAdvanced");
  BuildPages();
  cbAutoStart = NewCheckBox(this, "cbAutoStart", tr("软件启动后,立即监测该项目"), true);
  QWidget* buttonRow = ButtonRow();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameRow);
  layout->addWidget(pcAdvanced, 1);
  layout->addWidget(cbAutoStart);
  layout->addWidget(buttonRow);
  // The test result label gets its own full-width row below the buttons, though TestNow creates
  // it.
  layout->addWidget(TestNow->LabelTestResult);

  FillTemplateLists();
  // Kind 0 is shown first so that the dialog is complete before FillItemEditor chooses the item's
  // own kind.
  SetServiceType(0);
  resize(sizeHint().expandedTo(QSize(640, 0)));
}

TfrmEditItem::~TfrmEditItem() = default;

void TfrmEditItem::BuildPages() {
  tsHttpDetail = new THttpItemPage(pcAdvanced);
  tsFtpDetail = new TLineServiceItemPage(TftpMonitorItem::KindCode, pcAdvanced);
  tsSMTPDetail = new TLineServiceItemPage(TSMTPMonitorItem::KindCode, pcAdvanced);
  tsPop3Detail = new TLineServiceItemPage(TPop3MonitorItem::KindCode, pcAdvanced);
  tsPingDetail = new TPingItemPage(pcAdvanced);
  tsDNSDetail = new TDnsItemPage(pcAdvanced);
  tsDBDetail = new TDbItemPage(FServices.BuildConnectionString, pcAdvanced);
  tsAlert = new TAlertPage(false, FServices, pcAdvanced);
  tsAlertRecover = new TAlertPage(true, FServices, pcAdvanced);
  tsOther = new TOtherSettingsPage(pcAdvanced);
  // FPages is indexed by kind code; HTTP and HTTPS share one page, so it appears twice here, while
  // the tabs below add each page once.
  FPages = {tsHttpDetail, tsHttpDetail, tsFtpDetail, tsSMTPDetail,
            tsPop3Detail, tsPingDetail, tsDNSDetail, tsDBDetail};
  const std::pair<TItemPage*, const char*> details[] = {
      {tsHttpDetail, "tsHttpDetail"}, {tsFtpDetail, "tsFtpDetail"},
      {tsSMTPDetail, "tsSMTPDetail"}, {tsPop3Detail, "tsPop3Detail"},
      {tsPingDetail, "tsPingDetail"}, {tsDNSDetail, "tsDNSDetail"},
      {tsDBDetail, "tsDBDetail"}};
  for (const auto& [page, name] : details) {
    page->setObjectName(QString::fromLatin1(name));
    // Detail tabs start without captions; SetServiceType sets the caption of the tab it shows.
    pcAdvanced->addTab(page, QString());
  }
  tsAlert->setObjectName("tsAlert");
  tsAlertRecover->setObjectName("tsAlertRecover");
  tsOther->setObjectName("tsOther");
  pcAdvanced->addTab(tsAlert, tr("通知"));
  pcAdvanced->addTab(tsAlertRecover, tr("恢复通知"));
  pcAdvanced->addTab(tsOther, tr("其他设置"));
  // Both alert pages open the same template manager, and afterwards both template lists are
  // refilled.
  for (TAlertPage* page : {tsAlert, tsAlertRecover})
    connect(page->btnTemplateSetting, &QPushButton::clicked, this,
            &TfrmEditItem::ShowTemplateManager);
}

QWidget* TfrmEditItem::NameRow() {
  auto* row = new QWidget(this);
  auto* grid = new QHBoxLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(NewCaption(row, tr("项目名称:"), EditName));
  grid->addWidget(EditName, 1);
  grid->addSpacing(12);
  grid->addWidget(NewCaption(row, tr("监测间隔时间:"), udInterval));
  grid->addWidget(WithUnit(row, udInterval, tr("秒.")));
  return row;
}

QWidget* TfrmEditItem::ButtonRow() {
  auto* row = new QWidget(this);
  // The test builds its item on demand through ItemToTest, so it tests what the controls hold at
  // that moment.
  TestNow = new TItemTestNow([this] { return ItemToTest(); }, row);
  BBtnOk = NewButton(row, "BBtnOk", tr("保存(&S)"));
  bbtnCancel = NewButton(row, "bbtnCancel", tr("取消(&C)"));
  BBtnOk->setDefault(true);
  connect(BBtnOk, &QPushButton::clicked, this, &TfrmEditItem::btnOKClick);
  connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TestNow);
  layout->addStretch(1);
  layout->addWidget(BBtnOk);
  layout->addWidget(bbtnCancel);
  return row;
}

void TfrmEditItem::SetServiceType(std::uint8_t kind) {
  // A kind outside the table, or one without a page, throws before anything in the dialog changes.
  if (kind >= KindCount || FPages[kind] == nullptr) {
    throw std::runtime_error("Items of kind " + std::to_string(kind) + " cannot be edited here");
  }
  FServiceType = kind;
  // Every detail tab is hidden first; the shared HTTP page is simply hidden twice.
  for (const TItemPage* page : FPages) pcAdvanced->setTabVisible(pcAdvanced->indexOf(page), false);
  const int index = pcAdvanced->indexOf(FPages[kind]);
  pcAdvanced->setTabText(index, tr(KindCaptions[kind].Page));
  pcAdvanced->setTabVisible(index, true);
  pcAdvanced->setCurrentIndex(index);
  setWindowTitle(tr(KindCaptions[kind].Dialog));
}

// Valid once SetServiceType has run, which the constructor ensures.
TItemPage& TfrmEditItem::DetailPage() const { return *FPages[FServiceType]; }

void TfrmEditItem::FillTemplateLists() {
  QStringList names;
  try {
    names = TemplateNames(FServices.Templates);
  } catch (const std::exception&) {
    // A template store that cannot be read offers no templates; the alert
    // dispatcher reports what it cannot find when it composes the mail.
  }
  tsAlert->SetTemplateNames(names);
  tsAlertRecover->SetTemplateNames(names);
}

void TfrmEditItem::NormalizeUrl() {
  // Only HTTP and HTTPS items use the HTTP page; other kinds keep their host text.
  if (&DetailPage() != tsHttpDetail) return;
  tsHttpDetail->EditHost->setText(
      ToQ(NormalizedUrl(FServiceType, FromQ(tsHttpDetail->EditHost->text()))));
}

// Resets the dialog to a new item: with no old name CheckFields checks the name against the
// existing ones, and the create time is set when OK is pressed.
void TfrmEditItem::MakeNewItemNamed(const std::string& name) {
  FIsEdit = false;
  FOldName.clear();
  FCreateTime = 0;
  EditName->setText(ToQ(name));
}

void TfrmEditItem::ShowTemplateManager() {
  if (!FServices.TemplateManager) return;
  FServices.TemplateManager(this);
  FillTemplateLists();
}

// Reports the first failing check in `message` and the control to focus in `focus`: empty name, a
// name with a slash or backslash, a name already taken, then a bad time on the other-settings
// page.
bool TfrmEditItem::CheckFields(QString& message, QWidget*& focus) {
  const std::string name = FromQ(EditName->text());
  focus = EditName;
  if (TrimBlanks(name).empty()) {
    message = tr("Please enter the Monitoring Item Name");
    return false;
  }
  if (!IsSafeItemName(name)) {
    message = tr("The Monitoring Item Name must not contain / or \\");
    return false;
  }
  // An edited item may keep its own name, but not change only its letter
  // case: the name would then be taken by itself.
  const bool renamed = !FIsEdit || name != FOldName;
  if (renamed && FServices.NameExists(name)) {
    message = tr("A Monitoring Item named \"%1\" already exists. Please choose another name.")
                  .arg(ToQ(name));
    return false;
  }
  std::string timeError;
  if (QLineEdit* bad = tsOther->BadTimeEdit(timeError)) {
    focus = bad;
    message = ToQ(timeError);
    return false;
  }
  return true;
}

void TfrmEditItem::btnOKClick() {
  // Times are filled and the URL normalised before the checks, so the checks and the accepted
  // dialog see the final values. A new item's create time is set on each OK, even when a check
  // then fails.
  tsOther->FillEmptyTimes();
  NormalizeUrl();
  if (!FIsEdit) FCreateTime = Now();
  QString message;
  QWidget* focus = nullptr;
  if (CheckFields(message, focus)) {
    accept();
    return;
  }
  // The offending control is focused before the warning box opens.
  FocusControl(focus);
  FServices.Prompts->Warning(this, message);
}

void TfrmEditItem::FocusControl(QWidget* control) {
  // A control on a page behind another is brought to the front first; a
  // time edit that its check box disables leaves the focus to that box.
  for (int i = 0; i < pcAdvanced->count(); ++i) {
    // The tab holding the control is made current, so a control on a hidden page becomes visible
    // before it takes the focus.
    if (pcAdvanced->widget(i)->isAncestorOf(control)) pcAdvanced->setCurrentIndex(i);
  }
  // A disabled control cannot take the focus, so on the other-settings page CBBlock takes it
  // instead.
  if (!control->isEnabled() && tsOther->isAncestorOf(control)) control = tsOther->CBBlock;
  control->setFocus(Qt::OtherFocusReason);
}

// The same item OK would save, with the host normalised and the service options attached, even
// before OK has normalised the edit.
std::shared_ptr<TbaseMonitorItem> TfrmEditItem::ItemToTest() const {
  auto item = BuildItemFromEditor(*this);
  item->Host = NormalizedUrl(FServiceType, item->Host);
  item->Options = FServices.Options;
  return item;
}

// The kind is set first because DetailPage depends on it; marking the dialog as editing, with the
// old name, lets CheckFields accept an unchanged name.
void FillItemEditor(const TbaseMonitorItem& item, TfrmEditItem& editor) {
  editor.SetServiceType(item.ServiceType);
  editor.EditName->setText(ToQ(item.Name));
  editor.FIsEdit = true;
  editor.FOldName = item.Name;
  editor.FCreateTime = item.CreateTime;
  editor.udInterval->setValue(item.Interval);
  editor.cbAutoStart->setChecked(item.RunOnStartUp);
  editor.DetailPage().Fill(item);
  editor.tsAlert->Fill(item);
  editor.tsAlertRecover->Fill(item);
  editor.tsOther->Fill(item);
}

// Always a new item of the chosen kind; a kind CreateMonitorItem cannot make throws. The create
// time is whatever the editor holds, 0 for a new item until OK sets it, and each page then writes
// its own fields.
std::shared_ptr<TbaseMonitorItem> BuildItemFromEditor(const TfrmEditItem& editor) {
  std::shared_ptr<TbaseMonitorItem> item = CreateMonitorItem(editor.FServiceType);
  if (!item) {
    throw std::runtime_error("Items of kind " + std::to_string(editor.FServiceType) +
                             " are not available");
  }
  item->Name = FromQ(editor.EditName->text());
  item->Interval = editor.udInterval->value();
  item->RunOnStartUp = editor.cbAutoStart->isChecked();
  item->CreateTime = editor.FCreateTime;
  editor.DetailPage().Build(*item);
  editor.tsAlert->Build(*item);
  editor.tsAlertRecover->Build(*item);
  editor.tsOther->Build(*item);
  return item;
}

}  // namespace ui
