#include "ui/HelpFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ui {

QString HelpPageName(TLanguage language) {
  return language == TLanguage::English ? QStringLiteral("index_en.html")
                                        : QStringLiteral("index.html");
}

QString FindHelpFile(const QStringList& folders, TLanguage language) {
  for (const QString& folder : folders) {
    const QString path = folder + "/help/" + HelpPageName(language);
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

QString FindHelpFile() {
  QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef OSTRAVUE_DATA_INSTALL_DIR
  folders << QString::fromUtf8(OSTRAVUE_DATA_INSTALL_DIR);
#endif
#ifdef OSTRAVUE_DATA_SOURCE_DIR
  folders << QString::fromUtf8(OSTRAVUE_DATA_SOURCE_DIR);
#endif
  return FindHelpFile(folders, CurrentLanguage());
}

}  // namespace ui
