#include "ui/HelpFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ui {

QString FindHelpFile(const QStringList& folders) {
  for (const QString& folder : folders) {
    const QString path = folder + "/help/index.html";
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
  return FindHelpFile(folders);
}

}  // namespace ui
