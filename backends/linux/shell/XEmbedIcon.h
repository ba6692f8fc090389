#pragma once

// One tray icon in an XEmbed system tray, for desktops without a StatusNotifierWatcher: a plain
// X window of our own that the tray's manager embeds. Mouse buttons on it become the mouse
// messages of the window.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Types.h"

namespace corvane::linuxdesk {

class XEmbedIcon {
 public:
  // `mouse(message, xRoot, yRoot)` gets 513..521, the Windows button messages.
  using MouseHandler = std::function<void(Msg message, int x, int y)>;

  // Throws corvane::Failure when there is no X display to put an icon on.
  explicit XEmbedIcon(MouseHandler mouse);
  ~XEmbedIcon();
  XEmbedIcon(const XEmbedIcon&) = delete;
  XEmbedIcon& operator=(const XEmbedIcon&) = delete;

  void SetTip(const std::string& utf8);
  void SetIcon(GdkPixbuf* pixbuf);  // nullptr shows a blank picture

  // True once a tray has taken the icon in.
  bool IsEmbedded() const;
  // Where the icon is on the screen; false while it is not embedded.
  bool Geometry(int& x, int& y, int& width, int& height) const;

  // The message of a button event: `button` 1 to 3, `clicks` 1 for a press, 2 for a double
  // click, 0 for a release. 0 for anything else.
  static Msg ButtonMessage(int button, int clicks);

  // Tells the press that completes a double click from a plain press: the same button again
  // within the desktop's double-click time and distance. The press after a double click starts
  // over, as Windows counts them.
  class Clicks {
   public:
    Clicks(unsigned timeMs, int distance) : m_timeMs(timeMs), m_distance(distance) {}
    // 1 for a plain press, 2 for one that completes a double click. `time` is the X server's
    // millisecond clock, which wraps at 32 bits.
    int Press(int button, std::uint32_t time, int x, int y);

   private:
    unsigned m_timeMs;
    int m_distance;
    bool m_armed = false;
    int m_button = 0;
    std::uint32_t m_time = 0;
    int m_x = 0, m_y = 0;
  };

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace corvane::linuxdesk
