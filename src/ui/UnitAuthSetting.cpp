/*
 * A dialog that edits the user and password sent for HTTP authentication: the constructor puts
 * both arguments into the edits, and once the dialog closes the caller reads them back through
 * User and Password.
 */
#include "ui/UnitAuthSetting.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/EditorControls.h"

namespace ui {

TfrmAuthSetting::TfrmAuthSetting(const std::string& user, const std::string& password,
                                 QWidget* parent)
    : QDialog(parent),
      EditAuthUser(NewEdit(this, "EditAuthUser", ToQ(user))),
      EditAuthPass(NewPasswordEdit(this, "EditAuthPass")) {
  setWindowTitle(tr("认证设置"));
  // The password edit is made without text, so the given password is set here.
  EditAuthPass->setText(ToQ(password));

  auto* fields = new QFormLayout;
  fields->addRow(tr("用户: "), EditAuthUser);
  fields->addRow(tr("密码: "), EditAuthPass);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("设置验证HTTP的用户名和密码"), this));
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addWidget(NewOkCancel(this, tr("确认"), tr("取消")));
  // Width is fixed at 340; the height comes from the layout.
  resize(340, sizeHint().height());
}

std::string TfrmAuthSetting::User() const { return FromQ(EditAuthUser->text()); }
std::string TfrmAuthSetting::Password() const { return FromQ(EditAuthPass->text()); }

}  // namespace ui
