#pragma once

// Whether the desktop session is a Wayland one. The shell's own window always runs on X11
// (XWayland there), but keys typed into native windows and the screen's contents are only
// reachable through the desktop's portals on Wayland.

namespace corvane::linuxdesk {

// From WAYLAND_DISPLAY and XDG_SESSION_TYPE as given (null when unset).
bool IsWaylandSession(const char* waylandDisplay, const char* sessionType);
// The same, from this process's environment.
bool IsWaylandSession();

}  // namespace corvane::linuxdesk
