#pragma once
// The help page: "help/index.html" in Chinese, "help/index_en.html" in
// English; in the program's data folders (platform/DataPaths:
// EXE/../share/ostravue, then the source tree for a program run from its
// build folder).

#include <QString>
#include <QStringList>

#include "ui/Language.h"

namespace ui {

// The page of `language` under "help/".
QString HelpPageName(TLanguage language);
// The first existing help page of the window's language among the usual
// places; empty when none.
QString FindHelpFile();
// The same search over given folders, for tests.
QString FindHelpFile(const QStringList& folders, TLanguage language = TLanguage::Chinese);

}  // namespace ui
