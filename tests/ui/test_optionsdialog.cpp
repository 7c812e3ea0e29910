// The options dialog: what it shows with and without an options file, its
// enabling rules, the reference-address rule, OK refused while a field
// cannot be saved, cancel, the file written in its order and read back by
// the option readers, and the test mail on the route of the alert mails.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "MainWindowFixture.h"
#include "config/OptionsFile.h"
#include "config/UnitPublicFunctions.h"
#include "support/SmtpSink.h"
#include "support/TempDataFolder.h"
#include "support/TestCertificates.h"
#include "ui/BackgroundTask.h"
#include "ui/EditorControls.h"
#include "ui/UnitOption.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Every key the dialog shows is set here, with CRLF line ends and no blank line between sections.
// This is unlike the file the dialog writes, so the reader is tested on both forms. The stored
// ProxyType is the combo index: 3 reads back as "Socks5 Proxy". Layout's Tray drives cbMinimize.
constexpr const char* FullFile =
    "[SMTP]\r\nServer=mail.example.org\r\nAuthed=1\r\nUser=ops\r\nPass=secret\r\n"
    "MailAddress=Ops <ops@example.org>\r\nSSL=1\r\nSSLPort=465\r\n"
    "[Proxy]\r\nProxyType=3\r\nProxyServer=proxy.lan\r\nProxyPort=1080\r\n"
    "ProxyUser=pu\r\nProxyPass=pp\r\n"
    "[RegEmail]\r\nSendRegEmail=1\r\nSendTo=boss@example.org\r\nSubject=alive\r\nInterval=60\r\n"
    "[LocalNet]\r\nNo1=http://a.example\r\nNo2=https://b.example\r\nStop=1\r\nInterval=45\r\n"
    "[Report]\r\nFailureDetail=1\r\n[Layout]\r\nTray=1\r\n";

// Each test gets a fresh temporary data folder. TearDown runs before the members are destroyed, so
// waiting there means no background task, such as a test mail, is still running when the folder
// and dialog go away.
class OptionsDialogTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ui::WaitForBackgroundTasks(10s)); }

  // An empty string writes no file, so the dialog shows the values in effect without one. Reopen
  // runs in both cases so that OptionsIni reflects the folder before the dialog reads it.
  // Assigning to Dialog destroys any dialog from an earlier call, which the looped tests rely on.
  ui::TfrmOption& Open(const std::string& file) {
    if (!file.empty()) Data.WriteFile("TamrelOptions.txt", file);
    Data.Reopen();
    Dialog = std::make_unique<ui::TfrmOption>(*OptionsIni, Prompts);
    return *Dialog;
  }

  TempDataFolder Data;
  RecordingPrompts Prompts;
  std::unique_ptr<ui::TfrmOption> Dialog;
};

TEST_F(OptionsDialogTest, WithoutAnOptionsFileShowsTheValuesInEffect) {
  ui::TfrmOption& d = Open("");
  EXPECT_EQ(d.PageControl1->currentIndex(), 0);
  EXPECT_EQ(d.EditSSLPort->text(), "25");
  EXPECT_TRUE(d.EditSMTPServer->text().isEmpty());
  EXPECT_EQ(d.cbProxyType->currentIndex(), 0);
  EXPECT_TRUE(d.EditProxyPort->text().isEmpty());
  EXPECT_EQ(d.UpDownRegEmailInterval->value(), 30);
  // The guard's interval in seconds, as the guard uses it without a file.
  EXPECT_EQ(d.UdConnectionCheckInterval->value(), 30);
  // Streaming objectName makes a failure name the box that was wrongly checked.
  for (QCheckBox* box :
       {d.CBSMTPAuth, d.cbSSL, d.cbRegEmail, d.CBStopM, d.cbMinimize, d.cbFailureDetail})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  // Disabled with their boxes clear and no proxy chosen.
  for (QWidget* field : std::initializer_list<QWidget*>{
           d.EditSMTPUser, d.EditSMTPPass, d.EditProxyAdd, d.EditProxyPort, d.EditProxyUser,
           d.EditProxyPass, d.EditRegEmailTo, d.EditRegEmailSubject, d.UpDownRegEmailInterval})
    EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
  // Panel1 holds the test-mail recipient field; it stays hidden until btnTest is clicked, as Send
  // below shows.
  EXPECT_TRUE(d.Panel1->isHidden());
  EXPECT_EQ(d.EditSMTPPass->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.EditProxyPass->echoMode(), QLineEdit::Password);
}

TEST_F(OptionsDialogTest, ShowsEveryStoredValue) {
  ui::TfrmOption& d = Open(FullFile);
  EXPECT_EQ(d.EditSMTPServer->text(), "mail.example.org");
  EXPECT_TRUE(d.CBSMTPAuth->isChecked());
  EXPECT_TRUE(d.EditSMTPUser->isEnabled());
  EXPECT_EQ(d.EditSMTPUser->text(), "ops");
  EXPECT_EQ(d.EditSMTPPass->text(), "secret");
  EXPECT_EQ(d.EditMailAdd->text(), "Ops <ops@example.org>");
  EXPECT_TRUE(d.cbSSL->isChecked());
  EXPECT_EQ(d.EditSSLPort->text(), "465");
  // Index 3 of cbProxyType is the Socks5 entry; saving writes the index back, as ProxyType=4 for
  // index 4 in the save test shows.
  EXPECT_EQ(d.cbProxyType->currentText(), "Socks5 Proxy");
  EXPECT_TRUE(d.EditProxyAdd->isEnabled());
  EXPECT_EQ(d.EditProxyAdd->text(), "proxy.lan");
  EXPECT_EQ(d.EditProxyPort->text(), "1080");
  EXPECT_EQ(d.EditProxyUser->text(), "pu");
  EXPECT_EQ(d.EditProxyPass->text(), "pp");
  EXPECT_TRUE(d.cbRegEmail->isChecked());
  EXPECT_TRUE(d.EditRegEmailTo->isEnabled());
  EXPECT_EQ(d.EditRegEmailTo->text(), "boss@example.org");
  EXPECT_EQ(d.EditRegEmailSubject->text(), "alive");
  EXPECT_EQ(d.UpDownRegEmailInterval->value(), 60);
  EXPECT_EQ(d.EditSite1->text(), "http://a.example");
  EXPECT_EQ(d.EditSite2->text(), "https://b.example");
  EXPECT_EQ(d.UdConnectionCheckInterval->value(), 45);
  EXPECT_TRUE(d.CBStopM->isChecked());
  EXPECT_TRUE(d.cbMinimize->isChecked());
  EXPECT_TRUE(d.cbFailureDetail->isChecked());
  // EditSite1 sits two widget levels below its tab page, so the page selected must be the one
  // holding the site fields.
  d.ShowConnectionPage();
  EXPECT_EQ(d.PageControl1->currentWidget(), d.EditSite1->parentWidget()->parentWidget());
}

TEST_F(OptionsDialogTest, EnablingRulesFollowTheirControls) {
  ui::TfrmOption& d = Open("");
  d.CBSMTPAuth->setChecked(true);
  EXPECT_TRUE(d.EditSMTPUser->isEnabled());
  EXPECT_TRUE(d.EditSMTPPass->isEnabled());
  d.CBSMTPAuth->setChecked(false);
  EXPECT_FALSE(d.EditSMTPPass->isEnabled());

  // Any proxy type other than index 0 enables all four proxy fields.
  d.cbProxyType->setCurrentIndex(4);  // HTTP Proxy
  for (QWidget* field : {d.EditProxyAdd, d.EditProxyPort, d.EditProxyUser, d.EditProxyPass})
    EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
  d.EditProxyAdd->setText("kept");
  // Going back to index 0 disables the address field but keeps its text.
  d.cbProxyType->setCurrentIndex(0);
  EXPECT_FALSE(d.EditProxyAdd->isEnabled());
  EXPECT_EQ(d.EditProxyAdd->text(), "kept");

  d.cbRegEmail->setChecked(true);
  EXPECT_TRUE(d.EditRegEmailTo->isEnabled());
  EXPECT_TRUE(d.UpDownRegEmailInterval->isEnabled());
  d.cbRegEmail->setChecked(false);
  EXPECT_FALSE(d.EditRegEmailSubject->isEnabled());
}

TEST(ReferenceAddressTest, PutsHttpInFrontOfABareAddressOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"www.example.org", "http://www.example.org"},
      {" www.example.org\t", "http://www.example.org"},
      {"   ", ""},
      {"http://a.example", "http://a.example"},
      {"HTTP://A.example", "HTTP://A.example"},
      {"https://b.example", "https://b.example"},
      {"HtTpS://b.example/x", "HtTpS://b.example/x"},
      {"example.org/http://x", "http://example.org/http://x"},
  };
  // Streaming `typed` names the failing input in the test output.
  for (const auto& [typed, stored] : cases) EXPECT_EQ(ui::ReferenceAddress(typed), stored) << typed;
}

TEST_F(OptionsDialogTest, SavesInTheFileOrderAndTheReadersReadWhatItShowed) {
  ui::TfrmOption& d = Open("");
  d.EditSMTPServer->setText("smtp.lan");
  d.CBSMTPAuth->setChecked(true);
  d.EditSMTPUser->setText("u");
  d.EditSMTPPass->setText("p");
  d.EditMailAdd->setText("mon@lan");
  d.cbSSL->setChecked(true);
  d.EditSSLPort->setText("587");
  d.cbProxyType->setCurrentIndex(4);
  d.EditProxyAdd->setText("px");
  d.EditProxyPort->setText("3128");
  d.cbRegEmail->setChecked(true);
  d.EditRegEmailTo->setText("to@lan");
  d.EditRegEmailSubject->setText("hb");
  d.UpDownRegEmailInterval->setValue(15);
  d.EditSite1->setText("one.example");
  d.EditSite2->setText("https://two.example");
  d.UdConnectionCheckInterval->setValue(20);
  d.CBStopM->setChecked(true);
  d.cbMinimize->setChecked(true);
  // The save is called directly, without OK, so the file can be compared byte for byte.
  ui::SaveOptionsFromDialog(d, *OptionsIni);

  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"),
            "[SMTP]\r\nServer=smtp.lan\r\nAuthed=1\r\nUser=u\r\nPass=p\r\nMailAddress=mon@lan\r\n"
            "SSL=1\r\nSSLPort=587\r\nIgnoreCertErrors=0\r\n\r\n"
            "[Proxy]\r\nProxyType=4\r\nProxyServer=px\r\nProxyPort=3128\r\nProxyUser=\r\n"
            "ProxyPass=\r\n\r\n"
            "[RegEmail]\r\nSendRegEmail=1\r\nSendTo=to@lan\r\nSubject=hb\r\nInterval=15\r\n\r\n"
            "[LocalNet]\r\nNo1=http://one.example\r\nNo2=https://two.example\r\nStop=1\r\n"
            "Interval=20\r\n\r\n"
            "[Report]\r\nFailureDetail=0\r\n\r\n[Layout]\r\nTray=1\r\n\r\n");

  // What the program reads from the saved file.
  Data.Reopen();
  // After Reopen, the program's own readers parse the saved text back into the same numbers and
  // flags the dialog held.
  const TMailConfig mail = LoadMailConfig(*OptionsIni);
  EXPECT_EQ(mail.Server, "smtp.lan");
  EXPECT_TRUE(mail.Authed);
  EXPECT_EQ(mail.SSLPort, 587);
  const TProxySetting proxy = LoadProxySetting(*OptionsIni);
  EXPECT_EQ(proxy.ProxyType, 4);
  EXPECT_EQ(proxy.ProxyPort, 3128);
  const TLocalNetSetting guard = LoadLocalNetSetting(*OptionsIni);
  EXPECT_EQ(guard.No1, "http://one.example");
  EXPECT_EQ(guard.Interval, 20);
  EXPECT_EQ(LoadRegEmailSetting(*OptionsIni).Interval, 15);
  EXPECT_TRUE(ReadLayoutTray(*OptionsIni));

  // And a dialog opened again shows it all the same.
  ui::TfrmOption again(*OptionsIni, Prompts);
  EXPECT_EQ(again.EditSite1->text(), "http://one.example");
  EXPECT_EQ(again.EditProxyPort->text(), "3128");
  EXPECT_EQ(again.UdConnectionCheckInterval->value(), 20);
}

TEST_F(OptionsDialogTest, AnEmptyProxyPortKeepsTheStoredOne) {
  // A stored port stays; with none stored, none is written and the
  // readers' default stays in effect.
  const std::pair<const char*, int> cases[] = {
      {"[Proxy]\r\nProxyPort=8080\r\n", 8080},
      {"[Layout]\r\nTray=0\r\n", 1088},
  };
  // Each case writes its own file through Open, so the port saved by the first case does not reach
  // the second.
  for (const auto& [file, port] : cases) {
    SCOPED_TRACE(file);
    ui::TfrmOption& d = Open(file);
    d.EditProxyPort->clear();
    ui::SaveOptionsFromDialog(d, *OptionsIni);
    Data.Reopen();
    EXPECT_EQ(LoadProxySetting(*OptionsIni).ProxyPort, port);
    // Only the first case has the key in the file; in the second, 1088 comes from the reader's
    // default, not from anything saved.
    EXPECT_EQ(OptionsIni->ValueExists("Proxy", "ProxyPort"), port == 8080);
  }
}

TEST_F(OptionsDialogTest, OkIsRefusedWhileAPortCannotBeSaved) {
  struct Case {
    const char* SmtpPort;
    const char* ProxyPort;
    const char* Message;
    int Page;
  };
  // The expected page is where the bad field lives: 0 for the SMTP port, 1 for the proxy port. In
  // the third case the SMTP port is valid, so the proxy port is the one refused.
  const Case cases[] = {
      {"", "", "The SMTP port '' is not a port number (1 to 65535)", 0},
      {"70000", "", "The SMTP port '70000' is not a port number (1 to 65535)", 0},
      {"25", "80x", "The proxy port '80x' is not a port number (1 to 65535)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    // Prompts lives for the whole test, so clearing it makes each case count only its own warning.
    Prompts.Boxes.clear();
    ui::TfrmOption& d = Open(FullFile);
    // The file is read after Open has written FullFile, so `before` is the stored text the refused
    // OK must leave untouched.
    const std::string before = Data.ReadFile("TamrelOptions.txt");
    // QSignalSpy counts accepted signals; zero means the dialog did not close with OK.
    QSignalSpy accepted(&d, &QDialog::accepted);
    d.EditSMTPServer->setText("changed");
    d.EditSSLPort->setText(c.SmtpPort);
    d.EditProxyPort->setText(c.ProxyPort);
    d.BBtnOk->click();
    EXPECT_EQ(accepted.count(), 0);
    ASSERT_EQ(Prompts.Boxes.size(), 1u);
    EXPECT_EQ(Prompts.Boxes[0].Kind, "warning");
    EXPECT_EQ(Prompts.Boxes[0].Text, c.Message);
    EXPECT_EQ(d.PageControl1->currentIndex(), c.Page);
    // Nothing is half-written, in memory or on disk.
    EXPECT_THROW(ui::SaveOptionsFromDialog(d, *OptionsIni), std::runtime_error);
    EXPECT_EQ(OptionsIni->ReadString("SMTP", "Server", ""), "mail.example.org");
    EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), before);
  }
}

// Runs `act` on the options dialog once the command has shown it.
void OnModalOptions(const std::function<void(ui::TfrmOption&)>& act) {
  // A zero-delay single shot runs at the next turn of the event loop, which is the modal loop that
  // RunOptionsDialog enters. activeModalWidget is then the dialog it built. `act` is copied into
  // the lambda because the caller's reference is gone by then. An ASSERT failure here returns only
  // from the lambda.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<ui::TfrmOption*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
}

TEST_F(OptionsDialogTest, CancelWritesNothingAndOkWritesThroughTheCommand) {
  // Open is used only to write FullFile; RunOptionsDialog builds and shows a dialog of its own.
  Open(FullFile);
  const std::string before = Data.ReadFile("TamrelOptions.txt");
  OnModalOptions([](ui::TfrmOption& d) {
    d.EditSMTPServer->setText("changed");
    d.BBtnCancel->click();
  });
  // RunOptionsDialog returns false on Cancel, and nothing reaches the file or OptionsIni.
  EXPECT_FALSE(ui::RunOptionsDialog(nullptr, false, *OptionsIni, Prompts));
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), before);
  EXPECT_EQ(OptionsIni->ReadString("SMTP", "Server", ""), "mail.example.org");

  int page = -1;
  OnModalOptions([&page](ui::TfrmOption& d) {
    page = d.PageControl1->currentIndex();
    d.EditSMTPServer->setText("changed");
    d.BBtnOk->click();
  });
  // With true as the second argument, the dialog opens on page index 3, as recorded at 281. OK
  // returns true and saves.
  EXPECT_TRUE(ui::RunOptionsDialog(nullptr, true, *OptionsIni, Prompts));
  EXPECT_EQ(page, 3);
  EXPECT_THAT(Data.ReadFile("TamrelOptions.txt"), HasSubstr("Server=changed\r\n"));
}

// The suite creates the test certificates once. SSL_CERT_FILE names their CA file, so a TLS client
// that honours that variable can verify the sink's server certificate.
class TestMailTest : public OptionsDialogTest {
 protected:
  static void SetUpTestSuite() {
    Certificates = new testsupport::TestCertificates();
    setenv("SSL_CERT_FILE", Certificates->CaCert().c_str(), 1);
  }
  // The variable is removed before the certificates whose file it names are deleted.
  static void TearDownTestSuite() {
    unsetenv("SSL_CERT_FILE");
    delete Certificates;
    Certificates = nullptr;
  }

  // Clicking btnSend returns at once with the button disabled and showing "Sending...", so the
  // mail goes out in the background. qWaitFor keeps the event loop turning for up to 20 s until
  // the result box arrives, after which the button is restored.
  void Send(ui::TfrmOption& d, const char* to) {
    d.btnTest->click();
    EXPECT_FALSE(d.Panel1->isHidden());
    d.EditRecei->setText(to);
    d.btnSend->click();
    EXPECT_EQ(d.btnSend->text(), "Sending...");
    EXPECT_FALSE(d.btnSend->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Prompts.Boxes.empty(); }, 20000));
    EXPECT_EQ(d.btnSend->text(), "Send");
    EXPECT_TRUE(d.btnSend->isEnabled());
  }

  // A static inline member is shared by every test in the suite and set only between
  // SetUpTestSuite and TearDownTestSuite.
  static inline testsupport::TestCertificates* Certificates = nullptr;
};

TEST_F(TestMailTest, ArrivesWithTheDialogsSettingsOnTheAlertRoute) {
  testsupport::SmtpSinkOptions options;
  options.CertFile = Certificates->ServerCert();
  options.KeyFile = Certificates->ServerKey();
  options.AuthUser = "ops";
  options.AuthPassword = "pw";
  options.AuthRequired = true;
  // The sink requires TLS and an AUTH login of ops/pw, so the mail arrives only if the dialog's
  // unsaved user, password and SSL settings are all used.
  testsupport::SmtpSink sink(options);
  ui::TfrmOption& d = Open("");
  // Unsaved values: the test uses what the dialog shows.
  d.EditSMTPServer->setText("127.0.0.1");
  d.EditMailAdd->setText("monitor@example.org");
  d.CBSMTPAuth->setChecked(true);
  d.EditSMTPUser->setText("ops");
  d.EditSMTPPass->setText("pw");
  d.cbSSL->setChecked(true);
  // With SSL checked, the port field is used as typed, here the sink's own port.
  d.EditSSLPort->setText(QString::number(sink.Port()));
  Send(d, "admin@example.org");

  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "information");
  EXPECT_EQ(Prompts.Boxes[0].Text, "Test email sent through server 127.0.0.1, port " +
                                       std::to_string(sink.Port()) +
                                       ". Please check your mailbox.");
  // The sink records the envelope sender, recipients, login and TLS use, checked below against the
  // dialog's fields.
  ASSERT_TRUE(sink.WaitForMessages(1));
  const testsupport::SmtpSinkMessage message = sink.Messages()[0];
  EXPECT_EQ(message.MailFrom, "monitor@example.org");
  EXPECT_THAT(message.Recipients, testing::ElementsAre("admin@example.org"));
  EXPECT_EQ(message.AuthLogin, "ops");
  EXPECT_TRUE(message.Tls);
  EXPECT_EQ(message.Header("Subject"), "[Ostravue] SMTP settings test email");
  EXPECT_THAT(message.Body(), HasSubstr("This email was sent by Ostravue. Your SMTP setting is "
                                        "correct if you can see this message."));
  // Sending saves nothing: no file was written by Open(""), and reading it still gives an empty
  // string.
  EXPECT_EQ(Data.ReadFile("TamrelOptions.txt"), "");
}

TEST_F(TestMailTest, WithoutSslGoesToPort25WhateverThePortField) {
  testsupport::SmtpSink sink;
  ui::TfrmOption& d = Open("");
  d.EditSMTPServer->setText("127.0.0.1");
  d.EditMailAdd->setText("monitor@example.org");
  // The port field holds the sink's port but is ignored because SSL is clear.
  d.EditSSLPort->setText(QString::number(sink.Port()));
  Send(d, "admin@example.org");
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  // The alert mails would not reach the sink either: the test says so.
  EXPECT_THAT(Prompts.Boxes[0].Text, HasSubstr("server 127.0.0.1, port 25"));
  // The sink listens on its own port rather than 25, so no message arrives.
  EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
}  // namespace uitest
