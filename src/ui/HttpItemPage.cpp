/*
 * Edits an HTTP monitor item. Fill copies the item into the controls, and Build copies them back
 * into the item. Post data, credentials and keywords have no controls on the page. They are held
 * in members filled by Fill, changed only through their own dialogs and written out by Build.
 * Cancelling any of those dialogs leaves the held values as they were. Two enabling rules follow
 * the method combo box and the authentication check box.
 */
#include "ui/HttpItemPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "checks/UnithttpMonitorItem.h"
#include "ui/EditorControls.h"
#include "ui/UnitAuthSetting.h"
#include "ui/UnitPostSetting.h"

namespace ui {

THttpItemPage::THttpItemPage(QWidget* parent)
    : TItemPage(parent),
      EditHost(NewEdit(this, "EditHost")),
      CBCheckType(new QComboBox(this)),
      btnPostSetting(NewButton(this, "btnPostSetting", tr("发送数据..."))),
      CBHandleRedir(NewCheckBox(this, "CBHandleRedir", tr("Handle http(s) redirects(302)"), true)),
      udConnectTimeout(new TUpDown(this, "udConnectTimeout", 1, 6000, 5)),
      udReadTimeout(new TUpDown(this, "udReadTimeout", 1, 6000, 5)),
      CBAuth(NewCheckBox(this, "CBAuth", tr("URL 需要身份验证."), false)),
      btnAuthRequire(NewButton(this, "btnAuthRequire", tr("设置..."))),
      EditUserAgent(NewEdit(this, "EditUserAgent", tr("Korvane Server Monitor"))),
      btnKeyworkSetting(NewButton(this, "btnKeyworkSetting", tr("设置..."))),
      CBIgnoreCertErrors(NewCheckBox(this, "CBIgnoreCertErrors",
                                     tr("忽略证书错误 (ignore certificate errors)"), false)) {
  CBCheckType->setObjectName("CBCheckType");
  // Entries are in the order of the stored Method value, so the combo box index is the method
  // number: 0 Head, 1 Get, 2 Post.
  CBCheckType->addItems({QStringLiteral("Head"), QStringLiteral("Get"), QStringLiteral("Post")});
  auto postRule = [this] {
    // The post-data button is enabled only while Post is selected.
    btnPostSetting->setEnabled(CBCheckType->currentIndex() == ThttpMonitorItem::MethodPost);
  };
  connect(CBCheckType, &QComboBox::currentIndexChanged, this, postRule);
  // Run once for the initial selection, Head, so the button starts disabled. Later changes,
  // including those made by Fill, reach it through the connection.
  postRule();
  // The credentials button follows CBAuth, and Fill's setChecked also triggers the rule.
  EnableWhileChecked(CBAuth, {btnAuthRequire});
  connect(btnPostSetting, &QPushButton::clicked, this, &THttpItemPage::EditPostData);
  connect(btnAuthRequire, &QPushButton::clicked, this, &THttpItemPage::EditCredentials);
  connect(btnKeyworkSetting, &QPushButton::clicked, this, &THttpItemPage::EditKeywords);

  // Captions on the left; each button sits right behind what it belongs to.
  const auto row = [this](std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
  };
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewCaption(this, tr("监测 URL:"), EditHost), 0, 0);
  grid->addWidget(EditHost, 0, 1);
  grid->addWidget(NewCaption(this, tr("HTTP 方式:"), CBCheckType), 1, 0);
  grid->addLayout(row({CBCheckType, btnPostSetting}), 1, 1);
  grid->addWidget(CBHandleRedir, 2, 1);
  grid->addWidget(NewCaption(this, tr("连接超时:"), udConnectTimeout), 3, 0);
  grid->addWidget(WithUnit(this, udConnectTimeout, tr("秒")), 3, 1);
  grid->addWidget(NewCaption(this, tr("读取超时:"), udReadTimeout), 4, 0);
  grid->addWidget(WithUnit(this, udReadTimeout, tr("秒")), 4, 1);
  grid->addLayout(row({CBAuth, btnAuthRequire}), 5, 1);
  grid->addWidget(NewCaption(this, tr("用户代理: "), EditUserAgent), 6, 0);
  grid->addWidget(EditUserAgent, 6, 1);
  grid->addLayout(row({new QLabel(tr("检查网页内容的关键字 (keywords)"), this), btnKeyworkSetting}),
                  7, 1);
  grid->addWidget(CBIgnoreCertErrors, 8, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(9, 1);
}

void THttpItemPage::Fill(const TbaseMonitorItem& item) {
  const auto& http = dynamic_cast<const ThttpMonitorItem&>(item);
  EditHost->setText(ToQ(http.Host));
  // A stored method above Post shows as Head; for example, 5 selects index 0, and Build then saves
  // 0.
  CBCheckType->setCurrentIndex(http.Method <= ThttpMonitorItem::MethodPost ? http.Method : 0);
  CBHandleRedir->setChecked(http.HandleRedirects);
  udConnectTimeout->setValue(http.ConnectTimeout);
  udReadTimeout->setValue(http.ReadTimeout);
  CBAuth->setChecked(http.AuthRequire);
  EditUserAgent->setText(ToQ(http.UserAgent));
  CBIgnoreCertErrors->setChecked(http.IgnoreCertErrors);
  // These values have no page controls; they are held here until Build writes them back, and only
  // the dialogs below change them.
  MemoPostData = http.PostData;
  EditAuthUser = http.AuthUser;
  EditAuthPass = http.AuthPass;
  Keywords = {http.ShouldContain, http.Keyword, http.ShouldNotContain, http.NotKeyword};
}

void THttpItemPage::Build(TbaseMonitorItem& item) const {
  auto& http = dynamic_cast<ThttpMonitorItem&>(item);
  http.Host = FromQ(EditHost->text());
  // The index is stored directly as the method number.
  http.Method = static_cast<std::uint8_t>(CBCheckType->currentIndex());
  http.HandleRedirects = CBHandleRedir->isChecked();
  http.ConnectTimeout = udConnectTimeout->value();
  http.ReadTimeout = udReadTimeout->value();
  http.AuthRequire = CBAuth->isChecked();
  http.UserAgent = FromQ(EditUserAgent->text());
  http.IgnoreCertErrors = CBIgnoreCertErrors->isChecked();
  http.PostData = MemoPostData;
  http.AuthUser = EditAuthUser;
  http.AuthPass = EditAuthPass;
  http.ShouldContain = Keywords.ShouldContain;
  http.Keyword = Keywords.Keyword;
  http.ShouldNotContain = Keywords.ShouldNotContain;
  http.NotKeyword = Keywords.NotKeyword;
}

void THttpItemPage::EditPostData() {
  TfrmPostSetting dialog(MemoPostData, this);
  // Only an accepted dialog replaces the post data.
  if (dialog.exec() == QDialog::Accepted) MemoPostData = dialog.PostData();
}

void THttpItemPage::EditCredentials() {
  TfrmAuthSetting dialog(EditAuthUser, EditAuthPass, this);
  // Cancelling keeps both the user and the password unchanged; acceptance replaces them together.
  if (dialog.exec() != QDialog::Accepted) return;
  EditAuthUser = dialog.User();
  EditAuthPass = dialog.Password();
}

void THttpItemPage::EditKeywords() {
  TfrmContentCheckSetting dialog(Keywords, this);
  // The four keyword fields are replaced as one value on acceptance.
  if (dialog.exec() == QDialog::Accepted) Keywords = dialog.Keywords();
}

}  // namespace ui
