/*
 * Serves as the item editor page for the FTP, SMTP and POP3 kinds, set up from the table row of
 * the kind code it is given. The constructor looks up that row, creates the widgets under the
 * row's object names and captions, and lays them out. Fill copies an item's host and shared
 * settings record into the widgets, and Build writes them back. Both reach the record through
 * SettingsOf, which casts the item to each of the three kinds in turn.
 */
#include "ui/LineServiceItemPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "ui/EditorControls.h"

namespace ui {

namespace {

// One row per kind holds its code, its default port, the object name of each widget, and the two
// captions that differ between kinds.
struct TLineKind {
  std::uint8_t Kind;
  std::int32_t DefaultPort;
  const char* Host;
  const char* Port;
  const char* ConnectTimeout;
  const char* ReadTimeout;
  const char* Login;
  const char* User;
  const char* Pass;
  const char* HostCaption;
  const char* LoginCaption;
};

// QT_TRANSLATE_NOOP only marks the captions for the translation tools under the page's context;
// tr() translates them when a page is built.
constexpr TLineKind LineKinds[] = {
    {TftpMonitorItem::KindCode, TftpMonitorItem::DefaultPort, "Edit_ftpHost", "Edit_ftpPort",
     "ud_ftpConnectTimeout", "ud_ftpReadTimeout", "cbFtpLogin", "Edit_ftpUser", "Edit_ftpPass",
     QT_TRANSLATE_NOOP("ui::TLineServiceItemPage", "FTP 服务器: "),
     QT_TRANSLATE_NOOP("ui::TLineServiceItemPage", "登录到 ftp 服务器")},
    {TSMTPMonitorItem::KindCode, TSMTPMonitorItem::DefaultPort, "Edit_SMTPHost", "Edit_SMTPPort",
     "ud_SMTPConnectTimeout", "ud_SMTPReadTimeout", "cbSMTPLogin", "Edit_SMTPUser", "Edit_SMTPPass",
     QT_TRANSLATE_NOOP("ui::TLineServiceItemPage", "SMTP 服务器: "),
     QT_TRANSLATE_NOOP("ui::TLineServiceItemPage", "登录到 SMTP 服务器")},
    {TPop3MonitorItem::KindCode, TPop3MonitorItem::DefaultPort, "Edit_Pop3Host", "Edit_pop3Port",
     "ud_Pop3ConnectTimeout", "ud_Pop3ReadTimeout", "cbPop3Login", "Edit_pop3User", "Edit_pop3Pass",
     QT_TRANSLATE_NOOP("ui::TLineServiceItemPage", "POP3 服务器: "),
     QT_TRANSLATE_NOOP("ui::TLineServiceItemPage", "登录到 POP3 服务器")},
};

// A code with no row throws std::logic_error, so building a page for another kind fails before any
// widget exists.
const TLineKind& LineKind(std::uint8_t kind) {
  for (const TLineKind& entry : LineKinds)
    if (entry.Kind == kind) return entry;
  throw std::logic_error("Kind " + std::to_string(kind) + " has no line-service page");
}

// The settings record the three kinds share.
TLineServiceSettings& SettingsOf(TbaseMonitorItem& item) {
  // Each kind keeps Settings in its own class, so the record is found by trying each type in turn.
  if (auto* ftp = dynamic_cast<TftpMonitorItem*>(&item)) return ftp->Settings;
  if (auto* smtp = dynamic_cast<TSMTPMonitorItem*>(&item)) return smtp->Settings;
  // This cast is on a reference: an item of none of the three kinds throws std::bad_cast rather
  // than giving null.
  return dynamic_cast<TPop3MonitorItem&>(item).Settings;
}

const TLineServiceSettings& SettingsOf(const TbaseMonitorItem& item) {
  // Reuses the lookup of the non-const overload, so Fill reads through the same casts that Build
  // writes through.
  return SettingsOf(const_cast<TbaseMonitorItem&>(item));
}

}  // namespace

TLineServiceItemPage::TLineServiceItemPage(std::uint8_t kind, QWidget* parent) : TItemPage(parent) {
  const TLineKind& names = LineKind(kind);
  FDefaultPort = names.DefaultPort;
  EditHost = NewEdit(this, names.Host);
  // The kind's default port shows until Fill sets the item's own port.
  EditPort = NewDigitsEdit(this, names.Port, QString::number(names.DefaultPort));
  udConnectTimeout = new TUpDown(this, names.ConnectTimeout, 1, 6000, 5);
  udReadTimeout = new TUpDown(this, names.ReadTimeout, 1, 6000, 5);
  cbLogin = NewCheckBox(this, names.Login, tr(names.LoginCaption), false);
  EditUser = NewEdit(this, names.User);
  EditPass = NewPasswordEdit(this, names.Pass);
  // The field is wide enough for seven digits plus 16 pixels, so a port fits without the field
  // stretching across the grid.
  EditPort->setMaximumWidth(EditPort->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                            16);

  auto* grid = new QGridLayout(this);
  grid->addWidget(NewCaption(this, tr(names.HostCaption), EditHost), 0, 0);
  grid->addWidget(EditHost, 0, 1, 1, 2);
  grid->addWidget(NewCaption(this, tr("端口:"), EditPort), 1, 0);
  grid->addWidget(EditPort, 1, 1);
  grid->addWidget(NewCaption(this, tr("连接超时:"), udConnectTimeout), 2, 0);
  grid->addWidget(WithUnit(this, udConnectTimeout, tr("秒")), 2, 1);
  grid->addWidget(NewCaption(this, tr("读取超时:"), udReadTimeout), 3, 0);
  grid->addWidget(WithUnit(this, udReadTimeout, tr("秒")), 3, 1);
  grid->addWidget(cbLogin, 4, 1, 1, 2);
  grid->addWidget(NewCaption(this, tr("用户: "), EditUser), 5, 0);
  grid->addWidget(EditUser, 5, 1, 1, 2);
  grid->addWidget(NewCaption(this, tr("密码: "), EditPass), 6, 0);
  grid->addWidget(EditPass, 6, 1, 1, 2);
  // Only column 2 takes spare width, so fields spanning columns 1–2 grow while the port and
  // timeouts stay narrow; row 7 takes spare height, keeping the rows at the top.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(7, 1);
}

void TLineServiceItemPage::Fill(const TbaseMonitorItem& item) {
  const TLineServiceSettings& settings = SettingsOf(item);
  // The host lives on the item itself, not in the shared settings record.
  EditHost->setText(ToQ(item.Host));
  EditPort->setText(QString::number(settings.Port));
  udConnectTimeout->setValue(settings.ConnectTimeout);
  udReadTimeout->setValue(settings.ReadTimeout);
  cbLogin->setChecked(settings.Login);
  EditUser->setText(ToQ(settings.LoginUsername));
  EditPass->setText(ToQ(settings.LoginPassword));
}

void TLineServiceItemPage::Build(TbaseMonitorItem& item) const {
  TLineServiceSettings& settings = SettingsOf(item);
  item.Host = FromQ(EditHost->text());
  // The kind's default port is passed to PortFromText along with the text.
  settings.Port = PortFromText(EditPort->text(), FDefaultPort);
  settings.ConnectTimeout = udConnectTimeout->value();
  settings.ReadTimeout = udReadTimeout->value();
  settings.Login = cbLogin->isChecked();
  settings.LoginUsername = FromQ(EditUser->text());
  settings.LoginPassword = FromQ(EditPass->text());
}

}  // namespace ui
