#include "ui/ListIcons.h"

#include <QString>

// Resources of a static library are registered only when something calls
// their initialiser, since the linker drops an object file nobody refers to.
static void RegisterListResources() { Q_INIT_RESOURCE(itemlist); }

QIcon LoadListIcon(const char* name) {
  static const bool registered = (RegisterListResources(), true);
  (void)registered;
  return QIcon(QStringLiteral(":/list/%1.svg").arg(QLatin1String(name)));
}
