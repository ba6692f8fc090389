#include "window/Desktop.h"

#include <gdk/gdkx.h>

#include "base/Log.h"
#include "window/X11Queries.h"

namespace corvane::linuxwin {

X11Desktop::X11Desktop(MainWindow& form)
    : m_form(form),
      m_compositorDecidesFocus(linuxdesk::CurrentSessionKind() == linuxdesk::SessionKind::Wayland) {
  if (m_compositorDecidesFocus) {
    log::Once(log::Level::Info, "window.activation",
              "Wayland session: bringing the window to the front also sets its urgency hint");
  }
}

bool X11Desktop::IsOurs(Handle hWnd) const {
  return hWnd != 0 && static_cast<unsigned long>(hWnd) == m_form.Xid();
}

GdkDisplay* X11Desktop::CurrentDisplay() const {
  return gdk_display_get_default();
}

Handle X11Desktop::GetForegroundWindow() {
  GdkDisplay* display = CurrentDisplay();
  if (display == nullptr) return 0;
  const std::optional<unsigned long> active = ReadActiveWindow(display);
  const unsigned long window = active ? *active : FocusedTopLevel(display);
  return static_cast<Handle>(
      WindowManagerHabits::Foreground(window, WindowIsViewable(display, window)));
}

bool X11Desktop::SetForegroundWindow(Handle hWnd) {
  if (IsOurs(hWnd)) {
    if (!m_form.Activate()) return false;
    // Some compositors (sway by default) answer an activation request from an XWayland client
    // by marking the window urgent, or not at all: the hint keeps the request visible.
    if (m_compositorDecidesFocus) m_form.DemandAttention();
    return true;
  }
  GdkDisplay* display = CurrentDisplay();
  if (display == nullptr || !WindowIsViewable(display, static_cast<unsigned long>(hWnd)))
    return false;
  RequestActivation(display, static_cast<unsigned long>(hWnd),
                    gdk_x11_display_get_user_time(display));
  return true;
}

bool X11Desktop::SetWindowPos(Handle hWnd, Handle insertAfter, std::int32_t x, std::int32_t y,
                              std::int32_t cx, std::int32_t cy, std::uint32_t flags) {
  if (!IsOurs(hWnd)) return false;
  if (insertAfter == platform::HWND_TOPMOST) m_form.KeepAbove(true);
  if (insertAfter == platform::HWND_NOTOPMOST) m_form.KeepAbove(false);
  const bool move = (flags & platform::SWP_NOMOVE) == 0;
  const bool size = (flags & platform::SWP_NOSIZE) == 0;
  if (move || size) m_form.PlaceOuter(x, y, cx, cy, move, size);
  return true;
}

bool X11Desktop::FlashWindow(Handle hWnd, bool invert) {
  if (!IsOurs(hWnd)) return false;
  return m_form.FlashUrgency(invert);
}

bool X11Desktop::GetClientRect(Handle hWnd, Rect& rect) {
  if (IsOurs(hWnd)) {
    rect = m_form.ClientRectPixels();
    return true;
  }
  GdkDisplay* display = CurrentDisplay();
  int width = 0, height = 0;
  if (display == nullptr || !WindowSize(display, static_cast<unsigned long>(hWnd), width, height))
    return false;
  rect = Rect{0, 0, width, height};
  return true;
}

}  // namespace corvane::linuxwin
