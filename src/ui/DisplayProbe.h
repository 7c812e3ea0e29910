// Whether the desktop program can open its display at all.
#pragma once

#include <string>

namespace ui {

// True when QApplication will be able to open a display: Qt's xcb platform
// aborts the whole process on a display it cannot open, so a stale DISPLAY
// must be caught before QApplication exists. The platform Qt will take is
// probed: the one QT_QPA_PLATFORM names (one that needs no display server,
// such as offscreen, counts as usable), else Wayland in a Wayland session
// when Qt has it, else X11. On false, `reason` says what was tried.
bool DisplayUsable(std::string& reason);

}  // namespace ui
