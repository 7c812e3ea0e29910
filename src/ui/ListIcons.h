#pragma once
// The pictures of the item list and the explorer tree, compiled into the
// program (itemlist.qrc).

#include <QIcon>

// The icon ":/list/NAME.svg". Call it once per picture and keep the icon:
// the views ask for icons on every paint.
QIcon LoadListIcon(const char* name);
