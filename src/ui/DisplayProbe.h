// Whether the desktop program can open its display at all.
#pragma once

#include <string>

namespace ui {

// True when QApplication will be able to open a display: Qt's xcb platform
// aborts the whole process on a display it cannot open, so a stale DISPLAY
// must be caught before QApplication exists. A platform chosen through
// QT_QPA_PLATFORM that needs no display server (offscreen, minimal, vnc)
// counts as usable. On false, `reason` says what was tried.
bool DisplayUsable(std::string& reason);

}  // namespace ui
