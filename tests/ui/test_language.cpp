// The desktop program's languages: the choice by --lang and locale, and a
// walk over the windows' visible texts (main window menus, tool bar and
// status panel, the item editor of every kind, the options, template and
// connection dialogs) with the English translation (no Chinese left), with
// Chinese (the source texts), and without any translation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <map>

#include "ItemEditorFixture.h"
#include "MainWindowFixture.h"
#include "checks/RegisterChecks.h"
#include "ui/ConnectionStringDialog.h"
#include "ui/HelpFile.h"
#include "ui/Language.h"
#include "ui/MessageLog.h"
#include "ui/MessageLogDialog.h"
#include "ui/UnitAuthSetting.h"
#include "ui/UnitMailTemplate.h"
#include "ui/UnitNewTemplate.h"
#include "ui/UnitOption.h"
#include "ui/UnitPostSetting.h"
#include "ui/UnitWebpageContentCheck.h"

namespace {

using ui::TLanguage;

// Checks how the desktop program chooses and installs its language. ChooseLanguage receives the
// --lang option and an environment lookup, which the table test fakes with a per-case map. The
// walk tests rebuild the main window and every dialog after each translator change, gather their
// visible strings in a fixed order through AddWindowTexts and its helpers, and compare the lists
// index by index. That comparison needs the order of children, actions and model rows to repeat
// between walks. TearDown removes the translators so later tests see the source texts.
TEST(LanguageChoice, OptionFirstThenTheMessagesLocaleAsPosixPicksIt) {
  struct Case {
    const char* Why;
    std::string Option;
    std::map<std::string, std::string> Env;
    TLanguage Expected;
  };
  // Together the cases fix the order: the option first, then LC_ALL, LC_MESSAGES and LANG,
  // skipping empty values. Any zh locale gives Chinese and all else English; for example, LC_ALL=C
  // beats LC_MESSAGES=zh_CN and gives English.
  const Case cases[] = {
      {"nothing set", "", {}, TLanguage::English},
      {"LANG Chinese", "", {{"LANG", "zh_CN.UTF-8"}}, TLanguage::Chinese},
      {"LANG Taiwanese", "", {{"LANG", "zh_TW"}}, TLanguage::Chinese},
      {"LANG German", "", {{"LANG", "de_DE.UTF-8"}}, TLanguage::English},
      {"LANG C", "", {{"LANG", "C.UTF-8"}}, TLanguage::English},
      {"LC_MESSAGES over LANG",
       "",
       {{"LANG", "en_US"}, {"LC_MESSAGES", "zh_CN"}},
       TLanguage::Chinese},
      {"LC_ALL over LC_MESSAGES",
       "",
       {{"LC_ALL", "C"}, {"LC_MESSAGES", "zh_CN"}},
       TLanguage::English},
      {"an empty LC_ALL counts as unset",
       "",
       {{"LC_ALL", ""}, {"LANG", "zh_CN"}},
       TLanguage::Chinese},
      {"--lang en over a Chinese locale", "en", {{"LC_ALL", "zh_CN.UTF-8"}}, TLanguage::English},
      {"--lang zh over an English locale", "zh", {{"LANG", "en_GB"}}, TLanguage::Chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    // An unset variable is returned as the empty string, the same as one set to empty, which is
    // why an empty LC_ALL must fall through to LANG.
    const auto env = [&c](const char* name) {
      const auto it = c.Env.find(name);
      return it == c.Env.end() ? std::string() : it->second;
    };
    EXPECT_EQ(ui::ChooseLanguage(c.Option, env), c.Expected);
  }
}

// Every visible text of a window, with where it was found.
using TTexts = std::vector<std::pair<std::string, std::string>>;

// Blank texts are skipped. The key joins class name, object name and kind, for example "QLabel
// LabelTestResult text", so a failure message points at the widget.
void AddText(TTexts& texts, const QObject* where, const char* what, const QString& text) {
  if (text.trimmed().isEmpty()) return;
  texts.emplace_back(where->metaObject()->className() + std::string(" ") +
                         where->objectName().toStdString() + " " + what,
                     text.toStdString());
}

// Headers come first, then a depth-first walk of the tree using an explicit stack. Each row's
// column-0 index is pushed as a possible parent; a leaf has no rows, so the walk ends. Because of
// the stack, the rows pushed last are expanded first, and the order is the same on every walk.
void AddModelTexts(TTexts& texts, const QAbstractItemView* view) {
  const QAbstractItemModel* model = view->model();
  if (model == nullptr) return;
  for (int column = 0; column < model->columnCount(); ++column)
    AddText(texts, view, "header", model->headerData(column, Qt::Horizontal).toString());
  std::vector<QModelIndex> parents{QModelIndex()};
  while (!parents.empty()) {
    const QModelIndex parent = parents.back();
    parents.pop_back();
    for (int row = 0; row < model->rowCount(parent); ++row) {
      for (int column = 0; column < model->columnCount(parent); ++column)
        AddText(texts, view, "cell", model->index(row, column, parent).data().toString());
      parents.push_back(model->index(row, 0, parent));
    }
  }
}

// The casts are separate ifs, not else-ifs, so a widget that is several of these kinds adds each
// of its texts.
void AddWidgetTexts(TTexts& texts, const QWidget* w) {
  AddText(texts, w, "title", w->windowTitle());
  AddText(texts, w, "tooltip", w->toolTip());
  if (auto* label = qobject_cast<const QLabel*>(w)) AddText(texts, w, "text", label->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(w))
    AddText(texts, w, "text", button->text());
  if (auto* group = qobject_cast<const QGroupBox*>(w)) AddText(texts, w, "title", group->title());
  if (auto* edit = qobject_cast<const QLineEdit*>(w))
    AddText(texts, w, "placeholder", edit->placeholderText());
  if (auto* menu = qobject_cast<const QMenu*>(w)) AddText(texts, w, "menu", menu->title());
  if (auto* tabs = qobject_cast<const QTabWidget*>(w))
    for (int i = 0; i < tabs->count(); ++i) AddText(texts, w, "tab", tabs->tabText(i));
  if (auto* combo = qobject_cast<const QComboBox*>(w))
    for (int i = 0; i < combo->count(); ++i) AddText(texts, w, "entry", combo->itemText(i));
  if (auto* view = qobject_cast<const QAbstractItemView*>(w)) AddModelTexts(texts, view);
}

void AddWindowTexts(TTexts& texts, const QWidget& window) {
  AddWidgetTexts(texts, &window);
  // findChildren searches recursively, so nested widgets are included.
  for (const QWidget* w : window.findChildren<QWidget*>()) AddWidgetTexts(texts, w);
  // Actions are not widgets, so menu and tool-bar entries are collected here.
  for (const QAction* a : window.findChildren<QAction*>()) {
    AddText(texts, a, "action", a->text());
    AddText(texts, a, "icon text", a->iconText());
    AddText(texts, a, "action tooltip", a->toolTip());
    AddText(texts, a, "status tip", a->statusTip());
  }
}

// The ranges cover CJK punctuation, the unified ideographs and the full-width forms, so a
// full-width comma left in an English text also counts. The expression is static and compiled
// once.
bool HasChinese(const std::string& text) {
  static const QRegularExpression cjk(
      QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return cjk.match(QString::fromStdString(text)).hasMatch();
}

class LanguageWalk : public uitest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterAllChecks();
  }
  void TearDown() override {
    RemoveTranslators();
    MainWindowTest::TearDown();
  }

  // Only translators that are children of the application object are found, so each one installed
  // that way is both removed and deleted.
  static void RemoveTranslators() {
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }

  // The texts of every window, each built fresh so it takes the language
  // installed now.
  TTexts Walk() {
    TTexts texts;
    // The old window is destroyed first so the new one is built, and sets its texts, under the
    // translator installed now.
    Form.reset();
    ui::TfrmMain& form = Open(uitest::FakeSection("web", false, 0) + uitest::FakeSection("mail"));
    Select({"web"});
    AddWindowTexts(texts, form);
    ui::TItemEditorServices services;
    services.Prompts = &Prompts;
    services.Options = OptionsIni.get();
    // One editor is built per kind and destroyed at the end of the iteration.
    for (std::uint8_t kind = 0; kind < ui::TfrmEditItem::KindCount; ++kind) {
      ui::TfrmEditItem editor(services);
      editor.SetServiceType(kind);
      AddWindowTexts(texts, editor);
    }
    // Each dialog is a temporary that is built, walked and destroyed within the statement.
    AddWindowTexts(texts, ui::TfrmOption(*OptionsIni, Prompts));
    AddWindowTexts(texts, ui::TfrmMailTemplate({&Prompts, nullptr, {}}));
    AddWindowTexts(texts, ui::TfrmNewTemplate(Prompts));
    AddWindowTexts(texts, ui::TConnectionStringDialog());
    AddWindowTexts(texts, ui::TfrmAuthSetting("user", "secret"));
    AddWindowTexts(texts, ui::TfrmPostSetting("a=1"));
    AddWindowTexts(texts, ui::TfrmContentCheckSetting({}));
    ui::TMessageLog log;
    AddWindowTexts(texts, ui::TMessageLogDialog(log));
    return texts;
  }
};

TEST_F(LanguageWalk, EnglishLeavesNoChineseTextAndChineseShowsTheSourceTexts) {
  const TTexts source = Walk();
  const auto chinese = std::count_if(source.begin(), source.end(),
                                     [](const auto& t) { return HasChinese(t.second); });
  // With no translator, the walk must reach more than a hundred Chinese texts; this shows it
  // covers real windows before the English check means anything.
  ASSERT_GT(chinese, 100) << "the walk should meet the Chinese source texts";

  QString error;
  ASSERT_TRUE(ui::InstallLanguage(*qApp, TLanguage::Chinese, error));
  EXPECT_EQ(ui::CurrentLanguage(), TLanguage::Chinese);
  // The Chinese translation must leave every key and text exactly as the source.
  EXPECT_EQ(Walk(), source);
  // Removed before English is installed, so only one translator is active.
  RemoveTranslators();

  ASSERT_TRUE(ui::InstallLanguage(*qApp, TLanguage::English, error)) << error.toStdString();
  EXPECT_EQ(ui::CurrentLanguage(), TLanguage::English);
  const TTexts english = Walk();
  // Equal sizes let index i name the same widget in both walks, so the failure message can quote
  // its source text.
  ASSERT_EQ(english.size(), source.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_FALSE(HasChinese(english[i].second))
        << english[i].first << ": " << english[i].second << " (source " << source[i].second << ")";
  }
  // Spot checks that the texts are the translation, not merely stripped.
  const auto shows = [&english](const std::string& text) {
    return std::any_of(english.begin(), english.end(),
                       [&text](const auto& t) { return t.second == text; });
  };
  for (const char* text : {"&File", "&Items", "Start All", "Item Name", "Alerts", "&Save",
                           "Mail Templates", "Build Database Connection"})
    EXPECT_TRUE(shows(text)) << text;
}

TEST(HelpPage, EachLanguageOpensItsOwnPage) {
  const QStringList folders{QStringLiteral(OSTRAVUE_SOURCE_DIR "/data")};
  // Chinese opens index.html and English opens index_en.html under the data folder's help
  // directory.
  EXPECT_TRUE(ui::FindHelpFile(folders, TLanguage::Chinese).endsWith("/help/index.html"));
  EXPECT_TRUE(ui::FindHelpFile(folders, TLanguage::English).endsWith("/help/index_en.html"));
}

}  // namespace
