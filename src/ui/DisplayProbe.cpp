#include "ui/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace ui {

namespace {

// Platforms that draw without a display server of their own.
bool IsServerlessPlatform(std::string_view platform) {
  for (std::string_view name : {"offscreen", "minimal", "vnc", "linuxfb"}) {
    if (platform.substr(0, name.size()) == name) return true;
  }
  return false;
}

}  // namespace

bool DisplayUsable(std::string& reason) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && IsServerlessPlatform(platform)) return true;

  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    reason = "DISPLAY is not set";
    return false;
  }
  // Connects and authenticates exactly as Qt's xcb platform will.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error != 0) {
    reason = std::string("cannot open display ") + display;
    return false;
  }
  return true;
}

}  // namespace ui
