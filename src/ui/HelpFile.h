#pragma once
// The help page "help/index.html": beside the program, then in the installed
// data folder, then in the source tree (a program run from its build folder).

#include <QString>
#include <QStringList>

namespace ui {

// The first existing help page among the usual places; empty when none.
QString FindHelpFile();
// The same search over given folders, for tests.
QString FindHelpFile(const QStringList& folders);

}  // namespace ui
