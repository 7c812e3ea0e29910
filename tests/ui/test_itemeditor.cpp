// The item editor: start values, the OK checks, the field mapping of every
// kind in both directions, the enabling rules and what its buttons do.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <utility>

#include "ItemEditorFixture.h"
#include "checks/UnitDnsMonitorItem.h"
#include "checks/UnithttpMonitorItem.h"
#include "engine/UnitMonitorItems.h"
#include "ui/AlertPage.h"
#include "ui/DbItemPage.h"
#include "ui/DnsItemPage.h"
#include "ui/EditorControls.h"
#include "ui/HttpItemPage.h"
#include "ui/LineServiceItemPage.h"
#include "ui/OtherSettingsPage.h"
#include "ui/UnitAuthSetting.h"
#include "ui/UnitPostSetting.h"
#include "ui/UnitWebpageContentCheck.h"

namespace uitest {
namespace {

using testing::ElementsAre;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs SectionPairs(const TCustomIniFile& ini, const std::string& section) {
  std::vector<std::string> keys;
  ini.ReadSection(section, keys);
  Pairs pairs;
  for (const std::string& key : keys) pairs.emplace_back(key, ini.ReadString(section, key, "?"));
  return pairs;
}

// The tab captions that are shown, in order.
std::vector<std::string> VisibleTabs(const QTabWidget& tabs) {
  std::vector<std::string> captions;
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.isTabVisible(i)) captions.push_back(tabs.tabText(i).toStdString());
  return captions;
}

// Runs `act` on the modal dialog that `open` shows, once it is up.
template <typename Dialog, typename Act>
void OnModal(QPushButton* open, Act act) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<Dialog*>(modal);
    if (dialog == nullptr && modal != nullptr) modal->close();
    ASSERT_NE(dialog, nullptr);
    seen = true;
    act(*dialog);
  });
  open->click();
  EXPECT_TRUE(seen);
}

// ---- Start values and pages ----------------------------------------------------------

TEST_F(ItemEditorTest, EachKindShowsItsCaptionAndOnlyItsDetailPage) {
  const std::pair<const char*, const char*> kinds[] = {
      {"HTTP Monitoring Item", "HTTP Monitoring"}, {"HTTPS Monitoring Item", "HTTPS Monitoring"},
      {"FTP Monitoring Item", "FTP 监测"},         {"SMTP Monitoring Item", "SMTP 监测"},
      {"POP3 Monitoring Item", "POP3 监测"},       {"PING Monitoring Item", "PING"},
      {"DNS Monitoring Item", "DNS 监测"},         {"Database Monitoring Item", "Database 监测"}};
  auto editor = NewEditor(0);
  for (std::uint8_t kind = 0; kind < 8; ++kind) {
    SCOPED_TRACE(kind);
    editor->SetServiceType(kind);
    EXPECT_EQ(editor->GetServiceType(), kind);
    EXPECT_EQ(editor->windowTitle().toStdString(), kinds[kind].first);
    EXPECT_THAT(VisibleTabs(*editor->pcAdvanced),
                ElementsAre(kinds[kind].second, "通知", "恢复通知", "其他设置"));
    EXPECT_EQ(editor->pcAdvanced->currentWidget(), &editor->DetailPage());
  }
  EXPECT_THROW(editor->SetServiceType(8), std::runtime_error);
}

TEST_F(ItemEditorTest, NewItemStartValues) {
  auto editor = NewEditor(0);
  EXPECT_EQ(editor->EditName->text(), "");
  EXPECT_EQ(editor->udInterval->value(), 1);
  EXPECT_TRUE(editor->cbAutoStart->isChecked());
  EXPECT_TRUE(editor->BBtnOk->isDefault());
  EXPECT_FALSE(editor->FIsEdit);
  EXPECT_EQ(editor->FOldName, "");

  const ui::THttpItemPage& http = *editor->tsHttpDetail;
  EXPECT_EQ(http.CBCheckType->currentText(), "Head");
  EXPECT_FALSE(http.btnPostSetting->isEnabled());
  EXPECT_TRUE(http.CBHandleRedir->isChecked());
  EXPECT_EQ(http.udConnectTimeout->value(), 5);
  EXPECT_EQ(http.udReadTimeout->value(), 5);
  EXPECT_FALSE(http.CBAuth->isChecked());
  EXPECT_FALSE(http.btnAuthRequire->isEnabled());
  EXPECT_EQ(http.EditUserAgent->text(), "Korvane Server Monitor");
  EXPECT_TRUE(http.btnKeyworkSetting->isEnabled());
  EXPECT_FALSE(http.CBIgnoreCertErrors->isChecked());

  // The three line-service pages differ in their default port.
  const std::pair<ui::TLineServiceItemPage*, const char*> ports[] = {
      {editor->tsFtpDetail, "21"}, {editor->tsSMTPDetail, "25"}, {editor->tsPop3Detail, "110"}};
  for (const auto& [page, port] : ports) {
    EXPECT_EQ(page->EditPort->text(), port);
    EXPECT_EQ(page->udConnectTimeout->value(), 5);
    EXPECT_EQ(page->udReadTimeout->value(), 5);
    EXPECT_FALSE(page->cbLogin->isChecked());
  }
  EXPECT_EQ(Find<QLineEdit>(*editor, "Edit_SMTPPort")->text(), "25");
  EXPECT_EQ(Find<QLineEdit>(*editor, "Edit_pop3Port")->text(), "110");
  EXPECT_EQ(Find<QLineEdit>(*editor, "Edit_ftpPort")->text(), "21");
  EXPECT_EQ(Find<QSpinBox>(*editor, "ud_PingReceiveTimeout")->value(), 5);
  EXPECT_EQ(editor->tsDNSDetail->cbDNSQueryType->currentIndex(), -1);
  EXPECT_EQ(editor->tsDNSDetail->cbDNSQueryType->count(), 9);
  EXPECT_EQ(editor->tsDNSDetail->ud_DnsTimeout->value(), 5);
  EXPECT_TRUE(editor->tsDBDetail->Edit_QueryKeyword->isHidden());

  for (const ui::TAlertPage* page : {editor->tsAlert, editor->tsAlertRecover}) {
    EXPECT_FALSE(page->CBMailAlert->isChecked());
    EXPECT_FALSE(page->EditMailAdd->isEnabled());
    EXPECT_EQ(page->cbMailTemplate->count(), 2);  // "Down", "Up" from the template file
    EXPECT_EQ(page->cbMailTemplate->currentIndex(), -1);
    EXPECT_FALSE(page->CBBaloonInfo->isHidden());
    EXPECT_FALSE(page->EditSoundPath->isEnabled());
    EXPECT_FALSE(page->BtnSndTest->isEnabled());
    EXPECT_FALSE(page->EditExePath->isEnabled());
    EXPECT_FALSE(page->BtnPrgTest->isEnabled());
    // No template manager given: its buttons cannot be used.
    EXPECT_FALSE(page->btnTemplateSetting->isEnabled());
  }
  EXPECT_EQ(editor->tsAlert->udFailedTimes->value(), 1);
  EXPECT_TRUE(editor->tsAlertRecover->CBResetReminder->isChecked());
  EXPECT_EQ(editor->tsAlertRecover->btnTemplateSetting->objectName(), "btnTemplateSetting2");
  EXPECT_EQ(editor->tsAlertRecover->CBPlaySound->objectName(), "CBPlaySoundR");

  EXPECT_FALSE(editor->tsOther->cbThroughProxy->isChecked());
  EXPECT_FALSE(editor->tsOther->CBBlock->isChecked());
  EXPECT_EQ(editor->tsOther->EditBlockStart->text(), "");
  EXPECT_FALSE(editor->tsOther->EditBlockStart->isEnabled());
  EXPECT_EQ(editor->tsOther->udMaxRecordListed->value(), 100);
}

TEST_F(ItemEditorTest, PasswordFieldsShowDots) {
  auto editor = NewEditor(0);
  for (const char* name : {"Edit_ftpPass", "Edit_SMTPPass", "Edit_pop3Pass"})
    EXPECT_EQ(Find<QLineEdit>(*editor, name)->echoMode(), QLineEdit::Password) << name;
  ui::TfrmAuthSetting auth("u", "p");
  EXPECT_EQ(auth.EditAuthPass->echoMode(), QLineEdit::Password);
}

TEST_F(ItemEditorTest, UpDownsTakeRangesAndOnlyDigits) {
  auto editor = NewEditor(2);
  struct Case {
    const char* Name;
    int Minimum;
    int Maximum;
  };
  const Case cases[] = {{"udInterval", 1, 32767},        {"udConnectTimeout", 1, 6000},
                        {"udReadTimeout", 1, 6000},      {"ud_ftpConnectTimeout", 1, 6000},
                        {"ud_SMTPReadTimeout", 1, 6000}, {"ud_PingReceiveTimeout", 1, 6000},
                        {"ud_DnsTimeout", 1, 6000},      {"udFailedTimes", 1, 600},
                        {"udMaxRecordListed", 10, 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* upDown = Find<QSpinBox>(*editor, c.Name);
    // A value from a hand-edited file shows as the nearest end of the range.
    upDown->setValue(c.Maximum + 1);
    EXPECT_EQ(upDown->value(), c.Maximum);
    upDown->setValue(c.Minimum - 1);
    EXPECT_EQ(upDown->value(), c.Minimum);
  }
  editor->show();
  auto* interval = editor->udInterval;
  interval->setValue(12);
  interval->setFocus();
  interval->selectAll();
  QTest::keyClicks(interval, "x-+.a");
  EXPECT_EQ(interval->value(), 12);
  QTest::keyClicks(interval, "34");
  EXPECT_EQ(interval->value(), 34);

  auto* port = editor->tsFtpDetail->EditPort;
  port->setFocus();
  port->end(false);
  QTest::keyClicks(port, "a b-");
  EXPECT_EQ(port->text(), "21");
  QTest::keyClicks(port, "2");
  EXPECT_EQ(port->text(), "212");
}

// ---- OK checks -------------------------------------------------------------------------

struct OkCase {
  const char* Trace;
  const char* EditedName;  // edit mode with an item of this name; null: new item
  std::string Typed;
  const char* BlockStart;
  const char* BlockEnd;
  const char* Message;  // null: the dialog closes with OK
  const char* Focus;
};

class ItemEditorOkTest : public ItemEditorTest, public testing::WithParamInterface<OkCase> {};

TEST_P(ItemEditorOkTest, ChecksNameAndTimesBeforeClosing) {
  const OkCase& c = GetParam();
  auto editor = NewEditor(2);
  std::shared_ptr<TbaseMonitorItem> edited;
  if (c.EditedName != nullptr) {
    edited = CreateMonitorItem(2);
    edited->Name = c.EditedName;
    FillItemEditor(*edited, *editor);
  }
  editor->show();
  editor->EditName->setText(QString::fromStdString(c.Typed));
  editor->tsOther->CBBlock->setChecked(true);
  editor->tsOther->EditBlockStart->setText(c.BlockStart);
  editor->tsOther->EditBlockEnd->setText(c.BlockEnd);
  editor->BBtnOk->click();
  if (c.Message == nullptr) {
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(Prompts.Boxes.empty());
    return;
  }
  EXPECT_NE(editor->result(), QDialog::Accepted);
  EXPECT_TRUE(editor->isVisible());
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "warning");
  EXPECT_EQ(Prompts.Boxes[0].Text, c.Message);
  ASSERT_NE(editor->focusWidget(), nullptr);
  EXPECT_EQ(editor->focusWidget()->objectName(), c.Focus);
  // What was typed stays as it was.
  EXPECT_EQ(editor->EditName->text().toStdString(), c.Typed);
}

const char* const Unsafe = "The Monitoring Item Name must not contain / or \\";
const char* const TakenWeb =
    "A Monitoring Item named \"web\" already exists. Please choose another name.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemEditorOkTest,
    testing::Values(
        OkCase{"empty", nullptr, "", "", "", "Please enter the Monitoring Item Name", "EditName"},
        OkCase{"blanks", nullptr, "   ", "", "", "Please enter the Monitoring Item Name",
               "EditName"},
        OkCase{"new name taken in another case", nullptr, "web", "", "", TakenWeb, "EditName"},
        OkCase{"edit renamed onto another item", "Solo", "web", "", "", TakenWeb, "EditName"},
        OkCase{"edit renamed only in letter case", "Web", "WEB", "", "",
               "A Monitoring Item named \"WEB\" already exists. Please choose another name.",
               "EditName"},
        OkCase{"edit keeps its name", "Web", "Web", "", "", nullptr, nullptr},
        OkCase{"slash", nullptr, "a/b", "", "", Unsafe, "EditName"},
        OkCase{"backslash", nullptr, "a\\b", "", "", Unsafe, "EditName"},
        OkCase{"dot", nullptr, ".", "", "", Unsafe, "EditName"},
        OkCase{"dot dot", nullptr, "..", "", "", Unsafe, "EditName"},
        OkCase{"nul", nullptr, std::string("a\0b", 3), "", "", Unsafe, "EditName"},
        OkCase{"bad start time", nullptr, "Fresh", "25:00", "", "'25:00' is not a valid time",
               "EditBlockStart"},
        OkCase{"bad end time", nullptr, "Fresh", "2:00pm", "soon", "'soon' is not a valid time",
               "EditBlockEnd"},
        OkCase{"new and free", nullptr, "Fresh", "14:00", "2:30pm", nullptr, nullptr}),
    [](const testing::TestParamInfo<OkCase>& info) {
      std::string name;
      for (const char ch : std::string(info.param.Trace))
        if (IsAlnumAscii(ch)) name += ch;
      return name;
    });

TEST_F(ItemEditorTest, OkNormalisesTheAddressFillsEmptyTimesAndStampsNewItems) {
  auto editor = NewEditor(1);
  editor->EditName->setText("Shop");
  editor->tsHttpDetail->EditHost->setText("http://shop.example.org/");
  const TDateTime before = Now();
  editor->BBtnOk->click();
  ASSERT_EQ(editor->result(), QDialog::Accepted);
  // "HTTPS://" does not occur in an http address: the scheme goes in front.
  EXPECT_EQ(editor->tsHttpDetail->EditHost->text(), "https://http://shop.example.org/");
  EXPECT_EQ(editor->tsOther->EditBlockStart->text(), "0");
  EXPECT_EQ(editor->tsOther->EditBlockEnd->text(), "0");
  EXPECT_GE(editor->FCreateTime, before);
  EXPECT_LE(editor->FCreateTime, Now());
  const auto item = BuildItemFromEditor(*editor);
  EXPECT_EQ(item->BlockOutStart, 0);
  EXPECT_EQ(item->BlockOutEnd, 0);
  EXPECT_EQ(item->CreateTime, editor->FCreateTime);

  // An edited item keeps its creation time.
  auto existing = CreateMonitorItem(0);
  existing->Name = "Old";
  existing->CreateTime = 40000.25;
  auto edit = NewEditor(0);
  FillItemEditor(*existing, *edit);
  edit->BBtnOk->click();
  ASSERT_EQ(edit->result(), QDialog::Accepted);
  EXPECT_EQ(BuildItemFromEditor(*edit)->CreateTime, 40000.25);
}

TEST(NormalizedUrl, SchemeGoesInFrontUnlessTheTextHasIt) {
  struct Case {
    std::uint8_t Kind;
    const char* Typed;
    const char* Saved;
  };
  const Case cases[] = {
      {0, "www.example.org", "http://www.example.org"},
      {0, "HTTP://Example.org/", "HTTP://Example.org/"},
      {0, "proxy?u=http://x", "proxy?u=http://x"},  // anywhere in the text
      {0, "https://example.org", "http://https://example.org"},
      {0, "", "http://"},
      {1, "example.org", "https://example.org"},
      {1, "hTTpS://example.org", "hTTpS://example.org"},
      {1, "http://example.org", "https://http://example.org"},
      {2, "ftp.example.org", "ftp.example.org"},
      {7, "Driver=x", "Driver=x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::NormalizedUrl(c.Kind, c.Typed), c.Saved) << int(c.Kind) << " " << c.Typed;
}

// ---- Field mapping -----------------------------------------------------------------------

// Every key of the items file with a value other than its start value, in the
// order the items are saved.
std::string Section(int kind, const std::string& host, const std::string& kindKeys) {
  return "[Item]\r\nServiceType=" + std::to_string(kind) + "\r\nHost=" + host +
         "\r\nInterval=42\r\nThroughProxy=1\r\nRunOnStartUp=0\r\n"
         "CreateTime=2024-05-06 07:08:09\r\nIsBlockOut=1\r\nBlockOutStart=0.5\r\n"
         "BlockOutEnd=0.75\r\nFailedTimes=3\r\nResetReminder=0\r\nMailAlert=1\r\n"
         "MailAdd=a@example.org[ReturnString]b@example.org\r\nMailTemplate=Down\r\n"
         "ShowBaloonInfo=1\r\nPlaySound=1\r\nSoundFile=/usr/share/sounds/alarm.oga\r\n"
         "RunProgram=1\r\nProgramPath=/usr/local/bin/notify-admin --host \"web 1\"\r\n"
         "MailAlertR=1\r\nMailAddR=ops@example.org\r\nMailTemplateR=Up\r\n"
         "ShowBaloonInfoR=1\r\nPlaySoundR=1\r\nSoundFileR=/tmp/up.wav\r\nRunProgramR=1\r\n"
         "ProgramPathR=/bin/true\r\nMaxrecordListed=250\r\n" +
         kindKeys;
}

std::string HttpKeys(int method) {
  return "http_Method=" + std::to_string(method) +
         "\r\nhttp_HandleRedirects=0\r\nhttp_UserAgent=Probe/1.0\r\n"
         "http_ConnectTimeout=7\r\nhttp_ReadTimeout=9\r\nhttp_AuthRequire=1\r\n"
         "http_AuthUser=monitor\r\nhttp_AuthPass=s3cret\r\nhttp_ShouldContain=1\r\n"
         "http_Keyword=healthy\r\nhttp_ShouldNotContain=1\r\nhttp_NotKeyword=error\r\n"
         "http_PostData=a=1[ReturnString]b=2\r\nhttp_IgnoreCertErrors=1\r\n";
}

std::string LineKeys(const std::string& prefix, int port) {
  return prefix + "Port=" + std::to_string(port) + "\r\n" + prefix + "ConnectTimeout=11\r\n" +
         prefix + "ReadTimeout=12\r\n" + prefix + "Login=1\r\n" + prefix +
         "LoginUsername=anonymous\r\n" + prefix + "LoginPassword=guest@x\r\n";
}

TEST_F(ItemEditorTest, EveryKindRoundTripsAllItsKeysThroughTheEditor) {
  const std::string sections[] = {
      Section(0, "http://web1.example.org/status", HttpKeys(2)),
      Section(1, "https://secure.example.org/", HttpKeys(1)),
      Section(2, "ftp.example.org", LineKeys("ftp_", 2121)),
      Section(3, "mail.example.org", LineKeys("smtp_", 587)),
      Section(4, "pop.example.org", LineKeys("pop3_", 995)),
      Section(5, "192.0.2.7", "ping_ReceiveTimeout=3\r\n"),
      Section(6, "127.0.0.53",
              "dns_DomainName=example.org\r\ndns_QueryType=4\r\ndns_Keyword=ns1\r\n"
              "dns_ReceiveTimeout=8\r\n"),
      Section(7, "Driver={SQLite3};Database=/srv/monitor.db",
              "SQLStr=SELECT 1[ReturnString]FROM t\r\nSQLKeyword=ok\r\n"),
  };
  int round = 0;
  for (const std::string& text : sections) {
    SCOPED_TRACE(text.substr(0, 22));
    ++round;
    TMultiLineMemIniFile source(Data.Data() + "/source.txt");
    source.SetText(text);
    const auto loaded = LoadMonitorItem(source, "Item");
    auto editor = NewEditor(0);
    FillItemEditor(*loaded, *editor);
    EXPECT_TRUE(editor->FIsEdit);
    EXPECT_EQ(editor->FOldName, "Item");
    EXPECT_EQ(&editor->DetailPage(), editor->pcAdvanced->currentWidget());
    const auto built = BuildItemFromEditor(*editor);
    EXPECT_EQ(built->State, TbaseMonitorItem::StateStopped);
    TMultiLineMemIniFile saved(Data.Data() + "/saved-" + std::to_string(round) + ".txt");
    built->SaveToIni(saved);
    EXPECT_EQ(SectionPairs(saved, "Item"), SectionPairs(source, "Item"));
  }
}

TEST_F(ItemEditorTest, FillShowsTimesOfDayAndChoosesOnlyAnExactTemplateName) {
  auto item = CreateMonitorItem(5);
  item->Name = "Gateway";
  item->BlockOutStart = 14.0 / 24;
  item->BlockOutEnd = 0.5 + 30.0 / 1440;
  item->MailTemplate = "down";  // the file holds "Down"
  item->MailTemplateR = "Up";
  auto editor = NewEditor(0);
  FillItemEditor(*item, *editor);
  EXPECT_EQ(editor->tsOther->EditBlockStart->text(), "14:00:00");
  EXPECT_EQ(editor->tsOther->EditBlockEnd->text(), "12:30:00");
  EXPECT_EQ(editor->tsAlert->cbMailTemplate->currentIndex(), -1);
  EXPECT_EQ(editor->tsAlertRecover->cbMailTemplate->currentText(), "Up");
  const auto built = BuildItemFromEditor(*editor);
  EXPECT_EQ(built->MailTemplate, "");
  EXPECT_EQ(built->MailTemplateR, "Up");
}

TEST_F(ItemEditorTest, PortsThatAreNoNumberReadAsTheDefault) {
  const std::tuple<std::uint8_t, const char*, int> cases[] = {
      {2, "", 21}, {3, "", 25}, {4, "99999999999", 110}, {3, "2525", 2525}};
  for (const auto& [kind, text, port] : cases) {
    auto editor = NewEditor(kind);
    editor->EditName->setText("x");
    auto& page = dynamic_cast<ui::TLineServiceItemPage&>(editor->DetailPage());
    page.EditPort->setText(text);
    TMultiLineMemIniFile saved(Data.Data() + "/saved-" + std::to_string(kind) + text + ".txt");
    BuildItemFromEditor(*editor)->SaveToIni(saved);
    const char* prefix = kind == 2 ? "ftp_Port" : kind == 3 ? "smtp_Port" : "pop3_Port";
    EXPECT_EQ(saved.ReadInteger("x", prefix, -1), port) << text;
  }
}

TEST_F(ItemEditorTest, DnsItemWithoutAChosenRecordTypeAsksForA) {
  auto editor = NewEditor(6);
  editor->EditName->setText("resolver");
  auto built = std::dynamic_pointer_cast<TDnsMonitorItem>(BuildItemFromEditor(*editor));
  ASSERT_TRUE(built);
  EXPECT_EQ(built->QueryType, net::DnsType::A);
  editor->tsDNSDetail->SetDnsQueryType(net::DnsType::TXT);
  EXPECT_EQ(editor->tsDNSDetail->cbDNSQueryType->currentIndex(), 8);
  EXPECT_EQ(editor->tsDNSDetail->GetDnsQueryType(), net::DnsType::TXT);
}

// ---- Enabling rules ---------------------------------------------------------------------------

TEST_F(ItemEditorTest, CheckBoxesEnableTheirControls) {
  auto editor = NewEditor(0);
  struct Case {
    const char* Box;
    std::vector<const char*> Controls;
  };
  const Case cases[] = {
      {"CBMailAlert", {"EditMailAdd"}},
      {"CBMailAlertR", {"EditMailAddR"}},
      {"CBPlaySound", {"EditSoundPath", "BtnSound", "BtnSndTest"}},
      {"CBPlaySoundR", {"EditSoundPathR", "BtnSoundR", "BtnSndTestR"}},
      {"CBRunProgram", {"EditExePath", "BtnProgram", "BtnPrgTest"}},
      {"CBRunProgramR", {"EditExePathR", "BtnProgramR", "BtnPrgTestR"}},
      {"CBBlock", {"EditBlockStart", "EditBlockEnd"}},
      {"CBAuth", {"btnAuthRequire"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Box);
    auto* box = Find<QCheckBox>(*editor, c.Box);
    for (const bool checked : {true, false}) {
      box->setChecked(checked);
      for (const char* control : c.Controls)
        EXPECT_EQ(Find<QWidget>(*editor, control)->isEnabled(), checked) << control;
    }
  }
  EXPECT_FALSE(editor->tsOther->LabelBlockStart->isEnabled());

  // Filling applies the rules to the state filled in.
  auto item = CreateMonitorItem(0);
  item->Name = "a";
  item->MailAlertR = true;
  item->RunProgram = true;
  item->IsBlockOut = true;
  FillItemEditor(*item, *editor);
  EXPECT_TRUE(editor->tsAlertRecover->EditMailAdd->isEnabled());
  EXPECT_FALSE(editor->tsAlert->EditMailAdd->isEnabled());
  EXPECT_TRUE(editor->tsAlert->BtnPrgTest->isEnabled());
  EXPECT_TRUE(editor->tsOther->LabelBlockEnd->isEnabled());
}

TEST_F(ItemEditorTest, PostDataButtonFollowsTheMethodAndTheDataIsKept) {
  auto editor = NewEditor(0);
  ui::THttpItemPage& http = *editor->tsHttpDetail;
  http.CBCheckType->setCurrentIndex(2);
  EXPECT_TRUE(http.btnPostSetting->isEnabled());
  OnModal<ui::TfrmPostSetting>(http.btnPostSetting, [](ui::TfrmPostSetting& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "数据发送设置");
    dialog.MemoPostData->setPlainText("user=probe\npass=x");
    dialog.accept();
  });
  http.CBCheckType->setCurrentIndex(0);
  EXPECT_FALSE(http.btnPostSetting->isEnabled());
  editor->EditName->setText("form");
  auto built = std::dynamic_pointer_cast<ThttpMonitorItem>(BuildItemFromEditor(*editor));
  EXPECT_EQ(built->Method, ThttpMonitorItem::MethodHead);
  EXPECT_EQ(built->PostData, "user=probe\r\npass=x");
}

// ---- The small dialogs and the buttons -----------------------------------------------------

TEST_F(ItemEditorTest, SmallDialogsChangeTheValuesOnlyOnOk) {
  auto editor = NewEditor(0);
  ui::THttpItemPage& http = *editor->tsHttpDetail;
  http.CBAuth->setChecked(true);
  OnModal<ui::TfrmAuthSetting>(http.btnAuthRequire, [](ui::TfrmAuthSetting& dialog) {
    dialog.EditAuthUser->setText("monitor");
    dialog.EditAuthPass->setText("pw");
    dialog.accept();
  });
  OnModal<ui::TfrmAuthSetting>(http.btnAuthRequire, [](ui::TfrmAuthSetting& dialog) {
    EXPECT_EQ(dialog.EditAuthUser->text(), "monitor");  // filled from the page
    dialog.EditAuthUser->setText("other");
    dialog.reject();
  });
  EXPECT_EQ(http.EditAuthUser, "monitor");
  EXPECT_EQ(http.EditAuthPass, "pw");

  OnModal<ui::TfrmContentCheckSetting>(http.btnKeyworkSetting,
                                       [](ui::TfrmContentCheckSetting& dialog) {
                                         EXPECT_FALSE(dialog.EditContain->isEnabled());
                                         dialog.cbContain->setChecked(true);
                                         EXPECT_TRUE(dialog.EditContain->isEnabled());
                                         EXPECT_FALSE(dialog.EditNotContain->isEnabled());
                                         dialog.EditContain->setText("healthy");
                                         dialog.accept();
                                       });
  http.CBCheckType->setCurrentIndex(ThttpMonitorItem::MethodPost);
  OnModal<ui::TfrmPostSetting>(http.btnPostSetting, [](ui::TfrmPostSetting& dialog) {
    dialog.MemoPostData->setPlainText("dropped=1");
    dialog.reject();
  });
  editor->EditName->setText("site");
  auto built = std::dynamic_pointer_cast<ThttpMonitorItem>(BuildItemFromEditor(*editor));
  EXPECT_TRUE(built->ShouldContain);
  EXPECT_EQ(built->Keyword, "healthy");
  EXPECT_FALSE(built->ShouldNotContain);
  EXPECT_EQ(built->PostData, "");
  EXPECT_EQ(built->AuthUser, "monitor");
}

TEST_F(ItemEditorTest, SoundAndProgramButtonsBrowseAndTestTheTrimmedPath) {
  auto editor = NewEditor(0);
  for (ui::TAlertPage* page : {editor->tsAlert, editor->tsAlertRecover}) {
    SCOPED_TRACE(page->objectName().toStdString());
    page->CBPlaySound->setChecked(true);
    page->CBRunProgram->setChecked(true);
    Prompts.FileToOpen = "/srv/sounds/alarm.oga";
    page->BtnSound->click();
    EXPECT_EQ(page->EditSoundPath->text(), "/srv/sounds/alarm.oga");
    EXPECT_EQ(Prompts.Filters.back(), "Sound files (*.wav *.oga *.ogg)");
    Prompts.FileToOpen = "/usr/local/bin/notify-admin";
    page->BtnProgram->click();
    EXPECT_EQ(page->EditExePath->text(), "/usr/local/bin/notify-admin");
    EXPECT_EQ(Prompts.Filters.back(), "");
    // A cancelled file dialog keeps the path.
    Prompts.FileToOpen.clear();
    page->BtnSound->click();
    EXPECT_EQ(page->EditSoundPath->text(), "/srv/sounds/alarm.oga");

    page->EditSoundPath->setText("  /srv/sounds/alarm.oga ");
    page->BtnSndTest->click();
    EXPECT_EQ(Sound->Played.back(), "/srv/sounds/alarm.oga");
    page->EditExePath->setText(" /usr/local/bin/notify-admin --host \"web 1\" --level 2  ");
    page->BtnPrgTest->click();
    EXPECT_EQ(Launcher->Lines.back(), "/usr/local/bin/notify-admin --host \"web 1\" --level 2");
  }
  EXPECT_TRUE(Prompts.Boxes.empty());
  Launcher->Answer = "Cannot start \"nothing\": No such file or directory";
  editor->tsAlert->EditExePath->setText("nothing");
  editor->tsAlert->BtnPrgTest->click();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Text, Launcher->Answer);
}

TEST_F(ItemEditorTest, TemplateManagerRereadsTheListsAndClearsTheChoice) {
  int opened = 0;
  auto services = Services();
  services.TemplateManager = [&](QWidget*) {
    ++opened;
    TemplatesIni->WriteString("Escalate", "Subject", "s");
  };
  ui::TfrmEditItem editor(services);
  editor.tsAlert->cbMailTemplate->setCurrentIndex(0);
  editor.tsAlertRecover->cbMailTemplate->setCurrentIndex(1);
  ASSERT_TRUE(editor.tsAlertRecover->btnTemplateSetting->isEnabled());
  editor.tsAlertRecover->btnTemplateSetting->click();
  EXPECT_EQ(opened, 1);
  for (const ui::TAlertPage* page : {editor.tsAlert, editor.tsAlertRecover}) {
    EXPECT_EQ(page->cbMailTemplate->count(), 3);
    EXPECT_EQ(page->cbMailTemplate->itemText(2), "Escalate");
    EXPECT_EQ(page->cbMailTemplate->currentIndex(), -1);
  }
}

TEST_F(ItemEditorTest, ConnectionStringBuilderReplacesTheMemoOnlyWhenItGivesAString) {
  auto editor = NewEditor(7);
  ui::TDbItemPage& db = *editor->tsDBDetail;
  db.MemoConnStr->setPlainText("Driver={SQLite3};\nDatabase=/srv/typed.db");
  NextConnectionString.reset();  // the operator cancels the builder
  db.btnBuildConnString->click();
  EXPECT_EQ(db.MemoConnStr->toPlainText(), "Driver={SQLite3};\nDatabase=/srv/typed.db");
  NextConnectionString = "DSN=Sales;Uid=u";
  db.btnBuildConnString->click();
  EXPECT_EQ(db.MemoConnStr->toPlainText(), "DSN=Sales;Uid=u");
}

}  // namespace
}  // namespace uitest
