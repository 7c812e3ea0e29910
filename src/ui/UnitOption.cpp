/*
 * Builds the four-page options dialog (SMTP, proxy, regular mail, and connection check with other
 * settings), loads it from the options store in the constructor and writes it back in
 * SaveOptionsFromDialog. OK runs through BtnOkClick, which refuses an out-of-range SMTP or proxy
 * port and switches to that field's page. RunOptionsDialog shows the dialog and saves only when it
 * was accepted. The SMTP page can also send a test mail on a background task over the route the
 * notification mails use. Two values have no control of their own, the certificate-error flag and
 * a missing proxy port, and both are carried through so saving does not change them.
 */
#include "ui/UnitOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "alerts/UnitSendMailThread.h"
#include "config/UnitPublicFunctions.h"
#include "platform/TextUtil.h"
#include "ui/BackgroundTask.h"
#include "ui/EditorControls.h"
#include "ui/OperatorPrompts.h"

namespace ui {

namespace {

// A port number from a field's text; false when the text is not one.
bool PortFromField(const QString& text, int& port) {
  // The parsed number is written into port even when it is out of range; only the return value
  // says whether it is usable. For example, " 587 " gives 587 and true, "0" or "70000" give false,
  // and "abc" gives false.
  bool ok = false;
  port = text.trimmed().toInt(&ok);
  return ok && port >= 1 && port <= 65535;
}

QLabel* Note(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// A form of captioned rows; each caption is the buddy of its field, so it
// follows the field's enabled state where a rule changes it.
class TRows {
 public:
  // The form layout starts without a parent; each page adds it to a box layout with addLayout,
  // which takes it over.
  explicit TRows(QWidget* parent) : Parent(parent), Form(new QFormLayout) {}
  QLabel* Add(const QString& caption, QWidget* field) {
    // NewCaption is given the field so the caption is tied to it. The label is returned for
    // callers that change its enabled state or visibility.
    QLabel* label = NewCaption(Parent, caption, field);
    Form->addRow(label, field);
    return label;
  }
  QFormLayout* Layout() const { return Form; }

 private:
  QWidget* Parent;
  QFormLayout* Form;
};

}  // namespace

std::string ReferenceAddress(const std::string& typed) {
  // The guard trims the address it reads; a blank typed in front must not
  // end up behind the prefix.
  const std::string text(TrimBlanks(typed));
  if (text.empty() || StartsWithNoCaseAscii(text, "http://") ||
      StartsWithNoCaseAscii(text, "https://"))
    return text;
  return "http://" + text;
}

TfrmOption::TfrmOption(const TCustomIniFile& options, TOperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setWindowTitle(tr("设置"));
  // Created before the pages so that btnSendClick always has a task to start; it is a child of the
  // dialog.
  FMailTask = new TBackgroundTask(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(SmtpPage(), tr("SMTP 设置"));
  PageControl1->addTab(ProxyPage(), tr("代理"));
  PageControl1->addTab(RegularMailPage(), tr("定时邮件"));
  PageControl1->addTab(OtherPage(), tr("其他设置"));

  auto* buttons = NewOkCancel(this, tr("保存(&S)"), tr("取消"));
  BBtnOk = qobject_cast<QPushButton*>(buttons->buttons().at(0));
  BBtnOk->setObjectName("BBtnOk");
  BBtnCancel = qobject_cast<QPushButton*>(buttons->buttons().at(1));
  BBtnCancel->setObjectName("BBtnCancel");
  // OK closes only through the checks.
  disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmOption::BtnOkClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addWidget(buttons);
  // Load runs only after every page is built, since it fills controls on all four.
  Load(options);
  resize(sizeHint().expandedTo(QSize(480, 0)));
}

TfrmOption::~TfrmOption() = default;

QWidget* TfrmOption::SmtpPage() {
  auto* page = new QWidget(this);
  EditSMTPServer = NewEdit(page, "EditSMTPServer");
  EditMailAdd = NewEdit(page, "EditMailAdd");
  CBSMTPAuth = NewCheckBox(page, "CBSMTPAuth", tr("我的 SMTP 服务器需要身份验证"), false);
  EditSMTPUser = NewEdit(page, "EditSMTPUser");
  EditSMTPPass = NewPasswordEdit(page, "EditSMTPPass");
  cbSSL = NewCheckBox(page, "cbSSL", tr("这个服务器需要 SSL"), false);
  EditSSLPort = NewDigitsEdit(page, "EditSSLPort", {});
  btnTest = NewButton(page, "btnTest", tr("发送电子邮件来测试 SMTP 设置"));

  // One form, so every field starts at the same place.
  TRows rows(page);
  rows.Add(tr("SMTP 服务器:"), EditSMTPServer);
  rows.Add(tr("Email 地址:"), EditMailAdd);
  rows.Layout()->addRow(CBSMTPAuth);
  QLabel* userLabel = rows.Add(tr("用户:"), EditSMTPUser);
  QLabel* passLabel = rows.Add(tr("密码:"), EditSMTPPass);
  rows.Layout()->addRow(cbSSL);
  EditSSLPort->setMaximumWidth(EditSSLPort->fontMetrics().horizontalAdvance(u'0') * 10);
  rows.Add(tr("SMTP 端口: "), WithUnit(page, EditSSLPort, {}));

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Note(page, tr("以下设置用于发送电子邮件通知。")));
  rows.Layout()->addRow(btnTest);
  FRecipientCaption = rows.Add(tr("到: "), TestMailPanel(page));
  // The recipient row and its caption stay hidden until btnTestClick reveals both.
  FRecipientCaption->hide();
  layout->addLayout(rows.Layout());
  layout->addStretch(1);

  EnableWhileChecked(CBSMTPAuth, {EditSMTPUser, EditSMTPPass, userLabel, passLabel});
  connect(btnTest, &QPushButton::clicked, this, &TfrmOption::btnTestClick);
  return page;
}

QWidget* TfrmOption::TestMailPanel(QWidget* parent) {
  Panel1 = new QWidget(parent);
  Panel1->setObjectName("Panel1");
  EditRecei = NewEdit(Panel1, "EditRecei");
  btnSend = NewButton(Panel1, "btnSend", tr("发送"));
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(EditRecei, 1);
  row->addWidget(btnSend);
  Panel1->hide();
  connect(btnSend, &QPushButton::clicked, this, &TfrmOption::btnSendClick);
  return Panel1;
}

QWidget* TfrmOption::ProxyPage() {
  auto* page = new QWidget(this);
  cbProxyType = new QComboBox(page);
  cbProxyType->setObjectName("cbProxyType");
  // The entry's index is the stored proxy type.
  cbProxyType->addItems({tr("No Proxy"), tr("Socks4 Proxy"), tr("Socks4A Proxy"),
                         tr("Socks5 Proxy"), tr("HTTP Proxy")});
  EditProxyAdd = NewEdit(page, "EditProxyAdd");
  EditProxyPort = NewEdit(page, "EditProxyPort");
  EditProxyPort->setMaximumWidth(EditProxyPort->fontMetrics().horizontalAdvance(u'0') * 10);
  EditProxyUser = NewEdit(page, "EditProxyUser");
  EditProxyPass = NewPasswordEdit(page, "EditProxyPass");

  TRows rows(page);
  rows.Add(tr("代理类型: "), cbProxyType);
  // FProxyFields holds each field followed by its caption, eight widgets in all, so
  // ApplyProxyEnabling switches captions and fields together. The type combo is not among them, so
  // it stays usable.
  FProxyFields = {EditProxyAdd,  rows.Add(tr("IP 地址: "), EditProxyAdd),
                  EditProxyPort, rows.Add(tr("端口:"), EditProxyPort),
                  EditProxyUser, rows.Add(tr("用户: "), EditProxyUser),
                  EditProxyPass, rows.Add(tr("密码: "), EditProxyPass)};
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(rows.Layout());
  layout->addStretch(1);
  // Changing the type re-applies the enabling at once; Load also calls ApplyProxyEnabling
  // directly.
  connect(cbProxyType, &QComboBox::currentIndexChanged, this, &TfrmOption::ApplyProxyEnabling);
  return page;
}

QWidget* TfrmOption::RegularMailPage() {
  auto* page = new QWidget(this);
  cbRegEmail = NewCheckBox(page, "cbRegEmail", tr("定时发送电子邮件"), false);
  EditRegEmailTo = NewEdit(page, "EditRegEmailTo");
  EditRegEmailSubject = NewEdit(page, "EditRegEmailSubject");
  UpDownRegEmailInterval = new TUpDown(page, "UpDownRegEmailInterval", 1, 999, 30);

  TRows rows(page);
  QLabel* toLabel = rows.Add(tr("发送到: "), EditRegEmailTo);
  QLabel* subjectLabel = rows.Add(tr("主题: "), EditRegEmailSubject);
  QWidget* interval = WithUnit(page, UpDownRegEmailInterval, tr("分钟 "));
  QLabel* intervalLabel = rows.Add(tr("间隔时间: "), interval);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Note(page, tr("本程序可以定时发送一封电子邮件，表示它运行正常。")));
  layout->addWidget(cbRegEmail);
  layout->addLayout(rows.Layout());
  layout->addStretch(1);
  EnableWhileChecked(cbRegEmail, {EditRegEmailTo, EditRegEmailSubject, interval, toLabel,
                                  subjectLabel, intervalLabel});
  return page;
}

QWidget* TfrmOption::OtherPage() {
  auto* page = new QWidget(this);
  auto* group = new QGroupBox(tr("检查互联网连接"), page);
  EditSite1 = NewEdit(group, "EditSite1");
  EditSite2 = NewEdit(group, "EditSite2");
  UdConnectionCheckInterval = new TUpDown(group, "UdConnectionCheckInterval", 1, 999, 30);
  CBStopM = NewCheckBox(group, "CBStopM", tr("如果两个网址均无法连接,则停止监控"), false);
  TRows rows(group);
  rows.Add(tr("1"), EditSite1);
  rows.Add(tr("2"), EditSite2);
  // The guard checks every this many seconds.
  rows.Add(tr("间隔时间: "), WithUnit(group, UdConnectionCheckInterval, tr("秒")));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(
      Note(group, tr("请输入两个可靠的网址，用来检查本机的互联网连接是否正常。")));
  groupLayout->addLayout(rows.Layout());
  groupLayout->addWidget(CBStopM);

  cbMinimize = NewCheckBox(page, "cbMinimize", tr("点击关闭,则缩小到系统托盘中"), false);
  cbFailureDetail = NewCheckBox(page, "cbFailureDetail", tr("在 HTML 报告中包含失败细节"), false);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addWidget(cbMinimize);
  layout->addWidget(cbFailureDetail);
  layout->addStretch(1);
  return page;
}

void TfrmOption::Load(const TCustomIniFile& options) {
  const TMailConfig mail = LoadMailConfig(options);
  EditSMTPServer->setText(ToQ(mail.Server));
  CBSMTPAuth->setChecked(mail.Authed);
  EditSMTPUser->setText(ToQ(mail.User));
  EditSMTPPass->setText(ToQ(mail.Pass));
  EditMailAdd->setText(ToQ(mail.MailAddress));
  cbSSL->setChecked(mail.SSL);
  EditSSLPort->setText(QString::number(mail.SSLPort));
  // No control shows this flag. It is kept here and put back by MailFromControls, so saving and
  // test mails keep the stored value.
  FIgnoreCertErrors = mail.IgnoreCertErrors;

  const TLocalNetSetting localNet = LoadLocalNetSetting(options);
  EditSite1->setText(ToQ(localNet.No1));
  EditSite2->setText(ToQ(localNet.No2));
  UdConnectionCheckInterval->setValue(localNet.Interval);
  CBStopM->setChecked(localNet.Stop);
  cbFailureDetail->setChecked(ReadReportFailureDetail(options));

  const TProxySetting proxy = LoadProxySetting(options);
  // Any other stored type acts as no proxy.
  cbProxyType->setCurrentIndex(proxy.ProxyType < cbProxyType->count() ? proxy.ProxyType : 0);
  // Called directly because setCurrentIndex emits currentIndexChanged only when the index changes.
  // A combo already at 0 that loads type 0 would otherwise leave the proxy fields enabled.
  ApplyProxyEnabling();
  EditProxyAdd->setText(ToQ(proxy.ProxyServer));
  // The port as it is stored: a missing key shows an empty field, which
  // keeps the stored port when saved.
  EditProxyPort->setText(
      ToQ(options.ReadString(OptionKeys::ProxyPort.Section, OptionKeys::ProxyPort.Key, "")));
  EditProxyUser->setText(ToQ(proxy.ProxyUser));
  EditProxyPass->setText(ToQ(proxy.ProxyPass));

  const TRegEmailSetting regEmail = LoadRegEmailSetting(options);
  cbRegEmail->setChecked(regEmail.SendRegEmail);
  EditRegEmailTo->setText(ToQ(regEmail.SendTo));
  EditRegEmailSubject->setText(ToQ(regEmail.Subject));
  UpDownRegEmailInterval->setValue(regEmail.Interval);
  cbMinimize->setChecked(ReadLayoutTray(options));
}

// Index 3 is the fourth page added in the constructor, which holds the connection-check group.
void TfrmOption::ShowConnectionPage() { PageControl1->setCurrentIndex(3); }

void TfrmOption::ApplyProxyEnabling() {
  // Index 0 is No Proxy; every other entry enables the address, port, user and password rows.
  const bool proxy = cbProxyType->currentIndex() > 0;
  for (QWidget* field : FProxyFields) field->setEnabled(proxy);
}

QWidget* TfrmOption::InvalidField(QString& message) const {
  int port = 0;
  // The SMTP port is checked first and must always be present, so when both ports are bad the SMTP
  // one is reported.
  if (!PortFromField(EditSSLPort->text(), port)) {
    message = tr("The SMTP port '%1' is not a port number (1 to 65535)").arg(EditSSLPort->text());
    return EditSSLPort;
  }
  // An empty proxy port is allowed; saving then keeps what the store has.
  if (!EditProxyPort->text().isEmpty() && !PortFromField(EditProxyPort->text(), port)) {
    message =
        tr("The proxy port '%1' is not a port number (1 to 65535)").arg(EditProxyPort->text());
    return EditProxyPort;
  }
  return nullptr;
}

int TfrmOption::ProxyPortToSave(int stored) const {
  int port = stored;
  // SaveOptionsFromDialog runs InvalidField first, so a non-empty field here holds a valid port
  // that replaces the stored one; an empty field returns stored unchanged.
  if (!EditProxyPort->text().isEmpty()) PortFromField(EditProxyPort->text(), port);
  return port;
}

TMailConfig TfrmOption::MailFromControls() const {
  TMailConfig mail;
  mail.Server = FromQ(EditSMTPServer->text());
  mail.Authed = CBSMTPAuth->isChecked();
  mail.User = FromQ(EditSMTPUser->text());
  mail.Pass = FromQ(EditSMTPPass->text());
  mail.MailAddress = FromQ(EditMailAdd->text());
  mail.SSL = cbSSL->isChecked();
  mail.SSLPort = PortFromText(EditSSLPort->text(), 25);
  mail.IgnoreCertErrors = FIgnoreCertErrors;
  return mail;
}

void TfrmOption::BtnOkClick() {
  QString message;
  if (QWidget* field = InvalidField(message)) {
    FPrompts.Warning(this, message);
    // The SMTP port lives on page 0 and the proxy port on page 1; these are the only two fields
    // InvalidField returns.
    PageControl1->setCurrentWidget(field == EditSSLPort ? PageControl1->widget(0)
                                                        : PageControl1->widget(1));
    field->setFocus();
    return;
  }
  accept();
}

void TfrmOption::btnTestClick() {
  // This only reveals the recipient row; nothing is sent until Send is clicked.
  Panel1->show();
  FRecipientCaption->show();
  EditRecei->setFocus();
}

void TfrmOption::btnSendClick() {
  int port = 0;
  // Checked again here because the test can be sent before OK, and a bad port would otherwise
  // reach the mail route.
  if (!PortFromField(EditSSLPort->text(), port)) {
    FPrompts.Warning(
        this, tr("The SMTP port '%1' is not a port number (1 to 65535)").arg(EditSSLPort->text()));
    return;
  }
  TMailConfig mail = MailFromControls();
  mail.Recipients = FromQ(EditRecei->text());
  mail.Subject = std::string("[") + ApplicationTitle + "] SMTP settings test email";
  mail.Body = std::string("This email was sent by ") + ApplicationTitle +
              ". Your SMTP setting is correct if you can see this message.";
  // The route of the notification mails, so a test that passes means
  // alerts will go out.
  const TMailRoute route = NotificationMailRoute(mail);
  // The report names the route's host and port rather than the fields, so it shows what
  // SendMailNow was given.
  const QString where = tr("server %1, port %2").arg(ToQ(route.Host)).arg(route.Port);
  btnSend->setText(tr("Sending..."));
  // The button stays disabled until the result closure runs, so only one test can be under way at
  // a time.
  btnSend->setEnabled(false);
  // The worker part calls SendMailNow with copies of mail and route. It returns a closure that
  // restores the button and shows the outcome, where an empty failure text means success.
  FMailTask->Start([this, mail, route, where]() -> TBackgroundTask::TOutcome {
    const std::string failure = SendMailNow(mail, route);
    return [this, failure, where] {
      btnSend->setText(tr("Send"));
      btnSend->setEnabled(true);
      if (failure.empty()) {
        FPrompts.Information(
            this, tr("Test email sent through %1. Please check your mailbox.").arg(where));
      } else {
        FPrompts.Warning(this, tr("Test email through %1 failed: %2").arg(where, ToQ(failure)));
      }
    };
  });
}

void SaveOptionsFromDialog(const TfrmOption& dialog, TCustomIniFile& options) {
  QString message;
  // Refuses the same ports that BtnOkClick does, using the message as the error text, before
  // anything is written.
  if (dialog.InvalidField(message) != nullptr) throw std::runtime_error(FromQ(message));
  SaveMailConfig(options, dialog.MailFromControls());

  TProxySetting proxy;
  proxy.ProxyType = static_cast<std::uint8_t>(dialog.cbProxyType->currentIndex());
  proxy.ProxyServer = FromQ(dialog.EditProxyAdd->text());
  // Taken before SaveProxySetting so that it tells whether the key existed before this save.
  const bool portStored =
      options.ValueExists(OptionKeys::ProxyPort.Section, OptionKeys::ProxyPort.Key);
  // With an empty field, the port loaded from the store is saved unchanged, or the readers'
  // default when the key is missing.
  proxy.ProxyPort = dialog.ProxyPortToSave(LoadProxySetting(options).ProxyPort);
  proxy.ProxyUser = FromQ(dialog.EditProxyUser->text());
  proxy.ProxyPass = FromQ(dialog.EditProxyPass->text());
  SaveProxySetting(options, proxy);
  // An empty field with no port stored stores none: the readers' default
  // stays in effect.
  if (dialog.EditProxyPort->text().isEmpty() && !portStored)
    options.DeleteKey(OptionKeys::ProxyPort.Section, OptionKeys::ProxyPort.Key);

  TRegEmailSetting regEmail;
  regEmail.SendRegEmail = dialog.cbRegEmail->isChecked();
  regEmail.SendTo = FromQ(dialog.EditRegEmailTo->text());
  regEmail.Subject = FromQ(dialog.EditRegEmailSubject->text());
  regEmail.Interval = dialog.UpDownRegEmailInterval->value();
  SaveRegEmailSetting(options, regEmail);

  TLocalNetSetting localNet;
  localNet.No1 = ReferenceAddress(FromQ(dialog.EditSite1->text()));
  localNet.No2 = ReferenceAddress(FromQ(dialog.EditSite2->text()));
  localNet.Stop = dialog.CBStopM->isChecked();
  localNet.Interval = dialog.UdConnectionCheckInterval->value();
  SaveLocalNetSetting(options, localNet);
  WriteReportFailureDetail(options, dialog.cbFailureDetail->isChecked());
  WriteLayoutTray(options, dialog.cbMinimize->isChecked());
  // Writes the store to its file once every setting has been set.
  options.UpdateFile();
}

bool RunOptionsDialog(QWidget* parent, bool connectionPage, TCustomIniFile& options,
                      TOperatorPrompts& prompts) {
  TfrmOption dialog(options, prompts, parent);
  // Chosen before exec, so the dialog opens on that page.
  if (connectionPage) dialog.ShowConnectionPage();
  // Cancel returns false with nothing written; an error raised while saving reaches the caller.
  if (dialog.exec() != QDialog::Accepted) return false;
  SaveOptionsFromDialog(dialog, options);
  return true;
}

}  // namespace ui
