#pragma once

// What kind of graphical session the shell was started in. Our own window always goes through
// X11 (XWayland on a Wayland session); services that must see the whole desktop (idle time,
// global keys, capture) pick their source by this.

#include <string_view>

namespace corvane::linuxdesk {

enum class SessionKind { X11, Wayland, Unknown };

// From the environment's texts (empty when unset): XDG_SESSION_TYPE when it names x11 or
// wayland, else WAYLAND_DISPLAY before DISPLAY.
SessionKind SessionKindOf(std::string_view sessionType, std::string_view waylandDisplay,
                          std::string_view display);

// The same from this process's environment.
SessionKind CurrentSessionKind();

std::string_view SessionKindName(SessionKind kind);

}  // namespace corvane::linuxdesk
