/*
 * Picks the window language from a --lang value or the POSIX message locale, and installs the
 * matching Qt translators on the application. ChooseLanguage only decides. InstallLanguage
 * searches TranslationFolders for ostravue_en.qm, or loads Qt's Chinese qtbase translation, and
 * records the outcome in one file-level variable that CurrentLanguage reads. The application
 * object must exist before InstallLanguage runs, because the translators are made its children.
 */
#include "ui/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>

#include "platform/DataPaths.h"

namespace ui {

namespace {

// Set only by InstallLanguage after it installs, so it reads Chinese, the source texts' language,
// until then.
TLanguage Installed = TLanguage::Chinese;

QString LoadError(const QStringList& folders) {
  return QCoreApplication::translate("ui::Language",
                                     "The English translation ostravue_en.qm was not found in %1.")
      .arg(folders.join(QStringLiteral(", ")));
}

}  // namespace

TLanguage ChooseLanguage(const std::string& option,
                         const std::function<std::string(const char*)>& getEnv) {
  // Any other value, an empty one included, falls through to the environment.
  if (option == "zh") return TLanguage::Chinese;
  if (option == "en") return TLanguage::English;
  // LC_ALL overrides LC_MESSAGES, which overrides LANG, so the first non-empty one decides. For
  // example, LC_ALL unset, LC_MESSAGES "zh_CN.UTF-8" and LANG "en_US" give Chinese.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string value = getEnv(name);
    if (value.empty()) continue;
    // Only a leading "zh" counts, so "C", "POSIX" and "en_US.UTF-8" all give English.
    return value.starts_with("zh") ? TLanguage::Chinese : TLanguage::English;
  }
  return TLanguage::English;
}

TLanguage ChooseLanguage(const std::string& option) {
  return ChooseLanguage(option, [](const char* name) {
    // std::getenv gives null for an unset variable; mapping it to "" makes unset and empty alike.
    const char* value = std::getenv(name);
    return std::string(value == nullptr ? "" : value);
  });
}

QStringList TranslationFolders() {
  QStringList folders;
  for (const std::string& folder : DataFolders())
    folders << QString::fromStdString(folder + "/translations");
#ifdef OSTRAVUE_TRANSLATIONS_BUILD_DIR
  folders << QString::fromUtf8(OSTRAVUE_TRANSLATIONS_BUILD_DIR);
#endif
  return folders;
}

bool InstallLanguage(QCoreApplication& app, TLanguage language, QString& error) {
  // Qt's own texts are English already; Chinese needs Qt's translation.
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Chinese never fails. A missing qtbase translation only leaves Qt's dialogs in English.
  if (language == TLanguage::Chinese) {
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                 QStringLiteral("_"), qtFolder)) {
      QCoreApplication::installTranslator(qt);
    } else {
      delete qt;
    }
    Installed = TLanguage::Chinese;
    return true;
  }
  const QStringList folders = TranslationFolders();
  auto* ours = new QTranslator(&app);
  for (const QString& folder : folders) {
    // The first folder whose load succeeds wins, and later folders are not tried.
    if (ours->load(QStringLiteral("ostravue_en"), QDir::cleanPath(folder))) {
      QCoreApplication::installTranslator(ours);
      Installed = TLanguage::English;
      return true;
    }
  }
  // Installed keeps its earlier value, and the error names every folder tried.
  delete ours;
  error = LoadError(folders);
  return false;
}

TLanguage CurrentLanguage() { return Installed; }

}  // namespace ui
