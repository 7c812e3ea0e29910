#include "ui/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QLibraryInfo>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/UniqueFd.h"

namespace ui {

namespace {

// Platforms that draw without a display server of their own.
bool IsServerlessPlatform(std::string_view platform) {
  for (std::string_view name : {"offscreen", "minimal", "vnc", "linuxfb"}) {
    if (platform.substr(0, name.size()) == name) return true;
  }
  return false;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool X11Usable(std::string& reason) {
  const std::string display = Env("DISPLAY");
  if (display.empty()) {
    reason = "DISPLAY is not set";
    return false;
  }
  // Connects and authenticates exactly as Qt's xcb platform will.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error != 0) {
    reason = "cannot open display " + display;
    return false;
  }
  return true;
}

// A Wayland compositor listens on a local socket: WAYLAND_DISPLAY names it,
// relative to XDG_RUNTIME_DIR unless it is a path.
bool WaylandUsable(std::string& reason) {
  const std::string display = Env("WAYLAND_DISPLAY").empty() ? "wayland-0" : Env("WAYLAND_DISPLAY");
  std::string path = display;
  if (display.front() != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
      reason = "XDG_RUNTIME_DIR is not set";
      return false;
    }
    path = runtime + "/" + display;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const bool fits = path.size() < sizeof address.sun_path;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const bool connected =
      fits && fd.Valid() &&
      ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!connected) reason = "cannot connect to Wayland display " + display;
  return connected;
}

// Whether this Qt can draw on Wayland at all (Debian ships it separately).
bool QtHasWayland() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty();
}

}  // namespace

bool DisplayUsable(std::string& reason) {
  const std::string platform = Env("QT_QPA_PLATFORM");
  if (IsServerlessPlatform(platform)) return true;
  if (platform.starts_with("wayland")) return WaylandUsable(reason);
  if (platform.starts_with("xcb")) return X11Usable(reason);
  // Qt's own choice: Wayland in a Wayland session when it can, else X11.
  std::string waylandReason;
  if (Env("XDG_SESSION_TYPE") == "wayland" && !Env("WAYLAND_DISPLAY").empty() && QtHasWayland() &&
      WaylandUsable(waylandReason)) {
    return true;
  }
  return X11Usable(reason);
}

}  // namespace ui
