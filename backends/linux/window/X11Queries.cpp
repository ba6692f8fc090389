#include "window/X11Queries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <vector>

namespace corvane::linuxwin {
namespace {

class ErrorTrap {
 public:
  explicit ErrorTrap(GdkDisplay* display) : m_display(display) {
    gdk_x11_display_error_trap_push(display);
  }
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(m_display); }
  // Ends the trap early and tells whether a request inside it failed.
  bool Failed() {
    const bool failed = gdk_x11_display_error_trap_pop(m_display) != 0;
    gdk_x11_display_error_trap_push(m_display);
    return failed;
  }

 private:
  GdkDisplay* m_display;
};

Display* Xlib(GdkDisplay* display) {
  return gdk_x11_display_get_xdisplay(display);
}

Atom AtomOf(GdkDisplay* display, const char* name) {
  return gdk_x11_get_xatom_by_name_for_display(display, name);
}

// Up to `count` 32-bit items of a window property; empty when absent or of another type.
std::optional<std::vector<unsigned long>> ReadCardinals(GdkDisplay* display, Window window,
                                                        const char* name, Atom type, long count) {
  ErrorTrap trap(display);
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(Xlib(display), window, AtomOf(display, name), 0, count,
                                        False, type, &actualType, &format, &items, &after, &data);
  std::optional<std::vector<unsigned long>> result;
  if (status == Success && actualType == type && format == 32 && data != nullptr) {
    // Format-32 properties come back as longs, whatever the size of long.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    result.emplace(values, values + items);
  }
  if (data != nullptr) XFree(data);
  if (trap.Failed()) return std::nullopt;
  return result;
}

}  // namespace

std::optional<FrameExtents> ReadFrameExtents(GdkDisplay* display, unsigned long window) {
  auto values = ReadCardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  if (!values || values->size() != 4) return std::nullopt;
  const auto& v = *values;
  return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3])};
}

std::optional<unsigned long> ReadActiveWindow(GdkDisplay* display) {
  auto values =
      ReadCardinals(display, DefaultRootWindow(Xlib(display)), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
  if (!values || values->empty()) return std::nullopt;
  return (*values)[0];
}

unsigned long FocusedTopLevel(GdkDisplay* display) {
  ErrorTrap trap(display);
  Display* x = Xlib(display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  const Window root = DefaultRootWindow(x);
  if (focus == None || focus == PointerRoot || focus == root) return 0;
  for (;;) {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, focus, &rootReturn, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) break;
    focus = parent;
  }
  return trap.Failed() ? 0 : focus;
}

bool WindowIsViewable(GdkDisplay* display, unsigned long window) {
  if (window == 0) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(Xlib(display), window, &attributes)) return false;
  return !trap.Failed() && attributes.map_state == IsViewable;
}

bool WindowSize(GdkDisplay* display, unsigned long window, int& width, int& height) {
  if (window == 0) return false;
  ErrorTrap trap(display);
  Window root = None;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(Xlib(display), window, &root, &x, &y, &w, &h, &border, &depth)) return false;
  if (trap.Failed()) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

void RequestActivation(GdkDisplay* display, unsigned long window, unsigned timestamp) {
  ErrorTrap trap(display);
  Display* x = Xlib(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf(display, "_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // source: an application
  event.xclient.data.l[1] = static_cast<long>(timestamp);
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(x);
}

}  // namespace corvane::linuxwin
