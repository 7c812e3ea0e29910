#pragma once
// The item editor's pages of the FTP, SMTP and POP3 kinds (tsFtpDetail,
// tsSMTPDetail, tsPop3Detail): alike but for their names, captions and
// default port, since the three kinds share one settings record.

#include <cstdint>

#include "ui/ItemPage.h"

class QCheckBox;
class QLineEdit;

namespace ui {

class TUpDown;

class TLineServiceItemPage : public TItemPage {
  Q_OBJECT

 public:
  // `kind` is the FTP, SMTP or POP3 kind's code.
  TLineServiceItemPage(std::uint8_t kind, QWidget* parent = nullptr);

  void Fill(const TbaseMonitorItem& item) override;
  void Build(TbaseMonitorItem& item) const override;

  int DefaultPort() const { return FDefaultPort; }

  // Edit_ftpHost / Edit_SMTPHost / Edit_Pop3Host, and so on.
  QLineEdit* EditHost = nullptr;
  QLineEdit* EditPort = nullptr;  // digits
  TUpDown* udConnectTimeout = nullptr;
  TUpDown* udReadTimeout = nullptr;
  QCheckBox* cbLogin = nullptr;
  QLineEdit* EditUser = nullptr;
  QLineEdit* EditPass = nullptr;  // shows dots

 private:
  int FDefaultPort = 0;
};

}  // namespace ui
