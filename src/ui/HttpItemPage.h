#pragma once
// The item editor's page of the HTTP and HTTPS kinds (tsHttpDetail): the
// URL, the method, redirects, time-outs, credentials, user agent, content
// keywords and certificate checking. POST data, credentials and keywords are
// edited in small dialogs of their own; the page holds their values from
// their use until the editor's OK.

#include <string>

#include "ui/ItemPage.h"
#include "ui/UnitWebpageContentCheck.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {

class TUpDown;

class THttpItemPage : public TItemPage {
  Q_OBJECT

 public:
  explicit THttpItemPage(QWidget* parent = nullptr);

  void Fill(const TbaseMonitorItem& item) override;
  void Build(TbaseMonitorItem& item) const override;

  QLineEdit* EditHost = nullptr;
  QComboBox* CBCheckType = nullptr;       // "Head", "Get", "Post": "http_Method"
  QPushButton* btnPostSetting = nullptr;  // enabled while "Post" is chosen
  QCheckBox* CBHandleRedir = nullptr;
  TUpDown* udConnectTimeout = nullptr;
  TUpDown* udReadTimeout = nullptr;
  QCheckBox* CBAuth = nullptr;
  QPushButton* btnAuthRequire = nullptr;  // enabled while CBAuth is checked
  QLineEdit* EditUserAgent = nullptr;
  QPushButton* btnKeyworkSetting = nullptr;
  QCheckBox* CBIgnoreCertErrors = nullptr;

  // The values of the small dialogs (the form's hidden MemoPostData,
  // EditAuthUser, EditAuthPass, cbContain, EditContain, CBNotContain and
  // EditNotContain).
  std::string MemoPostData;
  std::string EditAuthUser;
  std::string EditAuthPass;
  TContentKeywords Keywords;

 private:
  void EditPostData();
  void EditCredentials();
  void EditKeywords();
};

}  // namespace ui
