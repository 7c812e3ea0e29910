/*
 * Finds the help page of a language by probing each data folder's "help" subfolder in order,
 * returning the first regular file found.
 */
#include "ui/HelpFile.h"

#include <QFileInfo>

#include "platform/DataPaths.h"

namespace ui {

QString HelpPageName(TLanguage language) {
  return language == TLanguage::English ? QStringLiteral("index_en.html")
                                        : QStringLiteral("index.html");
}

QString FindHelpFile(const QStringList& folders, TLanguage language) {
  for (const QString& folder : folders) {
    const QString path = folder + "/help/" + HelpPageName(language);
    // The first folder that holds the page wins. A folder containing only a directory of that name
    // is skipped, because isFile is false for it.
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

QString FindHelpFile() {
  QStringList folders;
  // Converts DataFolders() to QStrings in their order and searches for the window's current
  // language.
  for (const std::string& folder : DataFolders()) folders << QString::fromStdString(folder);
  return FindHelpFile(folders, CurrentLanguage());
}

}  // namespace ui
