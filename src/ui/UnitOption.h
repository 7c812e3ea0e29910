#pragma once
// TfrmOption, the options dialog: every key of the options file on four
// pages (SMTP, proxy, regular mail, other settings), and a test mail sent
// with the SMTP settings as they stand in the dialog.
//
// The dialog reads the options when it is made and writes nothing itself:
// SaveOptionsFromDialog writes its values through the options writers, and
// only after CheckFields found every field valid, so a refused OK leaves the
// store and the file as they were.

#include <QDialog>
#include <string>

#include "config/OptionsFile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {

class TBackgroundTask;
class TOperatorPrompts;
class TUpDown;

class TfrmOption : public QDialog {
  Q_OBJECT

 public:
  // Shows the values of `options`; `prompts` shows the boxes of the test
  // mail and of a refused OK.
  TfrmOption(const TCustomIniFile& options, TOperatorPrompts& prompts, QWidget* parent = nullptr);
  ~TfrmOption() override;

  // The page of the connection check (the status bar's settings link).
  void ShowConnectionPage();

  // The first field that cannot be saved, with the message that says why;
  // null when every field can.
  QWidget* InvalidField(QString& message) const;

  // The proxy port field's text as a port; empty text gives `stored`.
  // Call only after InvalidField found nothing.
  int ProxyPortToSave(int stored) const;
  // The SMTP settings of the controls (the server part of a mail).
  TMailConfig MailFromControls() const;

  // ---- Controls ---------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QPushButton* BBtnOk = nullptr;
  QPushButton* BBtnCancel = nullptr;
  // SMTP
  QLineEdit* EditSMTPServer = nullptr;
  QLineEdit* EditMailAdd = nullptr;
  QCheckBox* CBSMTPAuth = nullptr;
  QLineEdit* EditSMTPUser = nullptr;
  QLineEdit* EditSMTPPass = nullptr;
  QCheckBox* cbSSL = nullptr;
  QLineEdit* EditSSLPort = nullptr;
  QPushButton* btnTest = nullptr;
  QWidget* Panel1 = nullptr;
  QLineEdit* EditRecei = nullptr;
  QPushButton* btnSend = nullptr;
  // Proxy
  QComboBox* cbProxyType = nullptr;
  QLineEdit* EditProxyAdd = nullptr;
  QLineEdit* EditProxyPort = nullptr;
  QLineEdit* EditProxyUser = nullptr;
  QLineEdit* EditProxyPass = nullptr;
  // Regular mail
  QCheckBox* cbRegEmail = nullptr;
  QLineEdit* EditRegEmailTo = nullptr;
  QLineEdit* EditRegEmailSubject = nullptr;
  TUpDown* UpDownRegEmailInterval = nullptr;  // minutes
  // Other settings
  QLineEdit* EditSite1 = nullptr;
  QLineEdit* EditSite2 = nullptr;
  TUpDown* UdConnectionCheckInterval = nullptr;  // seconds
  QCheckBox* CBStopM = nullptr;
  QCheckBox* cbMinimize = nullptr;
  QCheckBox* cbFailureDetail = nullptr;

 private:
  QWidget* SmtpPage();
  QWidget* TestMailPanel(QWidget* parent);
  QWidget* ProxyPage();
  QWidget* RegularMailPage();
  QWidget* OtherPage();
  void Load(const TCustomIniFile& options);
  // The proxy fields are for the chosen proxy; "No Proxy" disables them.
  void ApplyProxyEnabling();
  void BtnOkClick();
  void btnTestClick();
  void btnSendClick();

  TOperatorPrompts& FPrompts;
  TBackgroundTask* FMailTask = nullptr;
  bool FIgnoreCertErrors = false;       // kept as stored; no control shows it
  QList<QWidget*> FProxyFields;         // the four fields and their captions
  QLabel* FRecipientCaption = nullptr;  // shown with Panel1
};

// A reference address as the connectivity guard gets it, trimmed of
// blanks: empty stays empty, a text that starts with "http://" or
// "https://" (any letter case) stays as it is, anything else gets "http://"
// in front.
std::string ReferenceAddress(const std::string& typed);

// Writes the dialog's values into `options` in the file's order and saves
// the file. Raises std::runtime_error when a field cannot be saved (nothing
// is written then) or the file cannot be written.
void SaveOptionsFromDialog(const TfrmOption& dialog, TCustomIniFile& options);

// The main window's options command: the dialog, on its connection page when
// asked; true when the operator confirmed and the options are saved.
bool RunOptionsDialog(QWidget* parent, bool connectionPage, TCustomIniFile& options,
                      TOperatorPrompts& prompts);

}  // namespace ui
