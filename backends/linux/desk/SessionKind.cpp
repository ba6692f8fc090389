#include "desk/SessionKind.h"

#include <cstdlib>
#include <string_view>

namespace corvane::linuxdesk {

bool IsWaylandSession(const char* waylandDisplay, const char* sessionType) {
  return (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
         (sessionType != nullptr && std::string_view(sessionType) == "wayland");
}

bool IsWaylandSession() {
  return IsWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
}

}  // namespace corvane::linuxdesk
