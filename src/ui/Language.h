#pragma once
// The language of the desktop program's texts. The sources hold the Chinese
// texts; English comes from the Qt Linguist translation ostravue_en.qm.
// Only what the window shows changes: log lines, mails, reports and every
// command-line mode keep their own texts whatever the language.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QCoreApplication;

namespace ui {

enum class TLanguage { Chinese, English };

// The language that --lang names ("zh" or "en"); without it, the locale of
// the messages as POSIX picks it: the first non-empty of LC_ALL, LC_MESSAGES
// and LANG. A locale starting with "zh" is Chinese, any other (or none)
// English. `getEnv` returns an empty text for an unset variable.
TLanguage ChooseLanguage(const std::string& option,
                         const std::function<std::string(const char*)>& getEnv);
// The same with the process environment.
TLanguage ChooseLanguage(const std::string& option);

// The folders that may hold ostravue_en.qm, in the order they are tried:
// "translations" in each data folder (platform/DataPaths: the installed
// data beside the program first), then the build tree's.
QStringList TranslationFolders();

// Installs the translators of `language` on the application: ours for
// English, Qt's own (file dialogs, message-box buttons) for Chinese, and
// remembers the language for CurrentLanguage(). Returns false, with `error`
// set, when the English translation cannot be loaded: the window then shows
// the source texts.
bool InstallLanguage(QCoreApplication& app, TLanguage language, QString& error);

// The language installed last; Chinese before any.
TLanguage CurrentLanguage();

}  // namespace ui
