#pragma once

// A connection of our own to the X display named by $DISPLAY, read from the GLib main loop.
// The toolkit's connection stays untouched: what we select here cannot disturb its events.

#include <X11/Xlib.h>
#include <glib.h>

#include <functional>

namespace corvane::linuxdesk {

class XConnection {
 public:
  // nullptr display when $DISPLAY cannot be opened.
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return m_display; }

  // Calls `onEvent` for every event that arrives, from the default main context. Starting
  // again replaces the handler.
  void Watch(std::function<void(XEvent&)> onEvent);

  struct Source;

 private:
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);

  Display* m_display;
  Source* m_source = nullptr;
  std::function<void(XEvent&)> m_onEvent;
};

}  // namespace corvane::linuxdesk
