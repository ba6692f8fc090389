#include "session/SessionKind.h"

#include <cstdlib>

namespace corvane::linuxdesk {

SessionKind SessionKindOf(std::string_view sessionType, std::string_view waylandDisplay,
                          std::string_view display) {
  // The login manager's word wins: a nested compositor inside an X11 session sets
  // WAYLAND_DISPLAY for its clients, not for the desktop.
  if (sessionType == "x11") return SessionKind::X11;
  if (sessionType == "wayland") return SessionKind::Wayland;
  if (!waylandDisplay.empty()) return SessionKind::Wayland;
  if (!display.empty()) return SessionKind::X11;
  return SessionKind::Unknown;
}

SessionKind CurrentSessionKind() {
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string_view(value != nullptr ? value : "");
  };
  return SessionKindOf(env("XDG_SESSION_TYPE"), env("WAYLAND_DISPLAY"), env("DISPLAY"));
}

std::string_view SessionKindName(SessionKind kind) {
  switch (kind) {
    case SessionKind::X11:
      return "X11";
    case SessionKind::Wayland:
      return "Wayland";
    case SessionKind::Unknown:
      break;
  }
  return "unknown";
}

}  // namespace corvane::linuxdesk
