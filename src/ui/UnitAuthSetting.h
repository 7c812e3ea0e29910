#pragma once
// TfrmAuthSetting: the user and password an HTTP item sends when its URL
// asks for authentication.

#include <QDialog>
#include <string>

class QLineEdit;

namespace ui {

class TfrmAuthSetting : public QDialog {
  Q_OBJECT

 public:
  TfrmAuthSetting(const std::string& user, const std::string& password, QWidget* parent = nullptr);

  std::string User() const;
  std::string Password() const;

  QLineEdit* EditAuthUser = nullptr;
  QLineEdit* EditAuthPass = nullptr;  // shows dots
};

}  // namespace ui
