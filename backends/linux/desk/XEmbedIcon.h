#pragma once

// One tray icon in an XEmbed system tray (GtkStatusIcon), for desktops without a
// StatusNotifierWatcher. Mouse buttons on it become the mouse messages of the window.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <string>

#include "base/Types.h"

typedef struct _GtkStatusIcon GtkStatusIcon;

namespace corvane::linuxdesk {

class XEmbedIcon {
 public:
  // `mouse(message, xRoot, yRoot)` gets 513..521, the Windows button messages.
  using MouseHandler = std::function<void(Msg message, int x, int y)>;

  // Throws corvane::Failure when there is no display to put an icon on.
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

 private:
  MouseHandler m_mouse;
  GtkStatusIcon* m_icon;
};

}  // namespace corvane::linuxdesk
